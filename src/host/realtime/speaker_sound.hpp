#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>

#include "host/model/speaker_model.hpp"
#include "host/model/synth.hpp"
#include "host/realtime/ahead_renderer.hpp"
#include "host/realtime/audio_device.hpp"
#include "host/realtime/audio_renderer.hpp"
#include "host/realtime/run_clock.hpp"

namespace vortelan::realtime {

// The speaker's sound on its way to a device: the game's changes posted on its thread, the
// samples rendered on the device's, on the game's clock, in the way that the device asks for
// them. Silent until the clock runs.
class SpeakerSound final : public SoundSource {
 public:
  SpeakerSound(model::SpeakerFilter filter, float volume, const AudioDevice& device,
               const RunClock& clock);

  // On the game's thread.
  void post(const model::SpeakerEvent& event);
  // Whether anything that waited went on to the device.
  bool flush();
  void set_volume(float volume);
  void set_filter(model::SpeakerFilter filter);

  // On the device's thread, or on any one thread at a time that the device's lock keeps it
  // from (a queue may be replaced where the game made the change).
  void fill(std::int16_t* samples, std::size_t count) override;
  void playing(std::uint64_t sample, std::uint64_t ago_ns) override;
  std::uint64_t take_changes(std::uint64_t end) override;
  void render(std::uint64_t from, std::int16_t* samples, std::size_t count) override;

 private:
  std::variant<AudioRenderer, AheadRenderer> renderer_;
  const RunClock& clock_;
};

}  // namespace vortelan::realtime
