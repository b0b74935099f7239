#pragma once

#include <cstddef>
#include <cstdint>

#include "host/model/speaker_model.hpp"
#include "host/model/synth.hpp"
#include "host/realtime/audio_device.hpp"
#include "host/realtime/audio_renderer.hpp"
#include "host/realtime/run_clock.hpp"

namespace vortelan::realtime {

// The speaker's sound on its way to a device: the game's changes posted on its thread, the
// samples rendered on the device's, on the game's clock. Silent until the clock runs.
class SpeakerSound final : public SoundSource {
 public:
  SpeakerSound(model::SpeakerFilter filter, float volume, std::size_t lead_samples,
               const RunClock& clock)
      : renderer_(filter, volume, lead_samples), clock_(clock) {}

  // On the game's thread.
  void post(const model::SpeakerEvent& event) { renderer_.post(event); }
  void flush() { renderer_.flush(); }
  void set_volume(float volume) { renderer_.set_volume(volume); }
  void set_filter(model::SpeakerFilter filter) { renderer_.set_filter(filter); }

  // On the device's thread.
  void fill(std::int16_t* samples, std::size_t count) override;

 private:
  AudioRenderer renderer_;
  const RunClock& clock_;
};

}  // namespace vortelan::realtime
