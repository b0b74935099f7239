#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "host/model/speaker_model.hpp"
#include "host/model/synth.hpp"
#include "host/realtime/audio_timeline.hpp"
#include "host/realtime/speaker_changes.hpp"

namespace vortelan::realtime {

// The speaker's sound between the game's thread, which posts the changes it makes, and the
// thread of an audio device that asks for samples just before it plays them. The two meet only
// in the lock-free ring.
class AudioRenderer {
 public:
  AudioRenderer(model::SpeakerFilter filter, float volume, std::size_t callback_samples);

  // On the game's thread: a change stamped with the game's clock.
  void post(const model::SpeakerEvent& event) { changes_.post(event); }
  // On the game's thread: hands on what waited while the ring was full.
  bool flush() { return changes_.flush(); }
  // On the game's thread: the loudness (0 to 1) and the speaker's band from the next samples
  // the device asks for.
  void set_volume(float volume) { volume_.store(volume, std::memory_order_relaxed); }
  void set_filter(model::SpeakerFilter filter) { filter_.store(filter, std::memory_order_relaxed); }

  // On the device's thread: the next count samples, asked for at now_ns on the game's clock.
  void fill(std::int16_t* out, std::size_t count, std::uint64_t now_ns);

  std::uint64_t lead_ns() const { return timeline_.lead_ns(); }

 private:
  SpeakerChanges changes_;
  AudioTimeline timeline_;  // the device's thread only, as is the synthesiser
  model::Synth synth_;
  std::atomic<float> volume_;
  std::atomic<model::SpeakerFilter> filter_;
};

}  // namespace vortelan::realtime
