#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "host/model/speaker_model.hpp"
#include "host/model/synth.hpp"
#include "host/realtime/audio_timeline.hpp"
#include "host/realtime/speaker_changes.hpp"

namespace vortelan::realtime {

// The speaker's sound for a device that holds much of it queued ahead of what it plays, and
// lets the queue be replaced from any sample that it has not played yet: such a device wakes
// seldom, and yet a change is heard a fixed short time after the game made it.
//
// The queue is rendered as if the speaker went on as it is. When the game changes it, the
// device takes the change in at once and has its queue rendered again from the first sample
// that the change alters. The synthesiser stands at the first sample that a change may still
// alter (the samples before it are committed), and every rendering of the queue goes on from
// a copy of it.
class AheadRenderer {
 public:
  // latency_ns: how long after the game makes a change the device plays it.
  AheadRenderer(model::SpeakerFilter filter, float volume, std::uint64_t latency_ns);

  // On the game's thread: a change stamped with the game's clock.
  void post(const model::SpeakerEvent& event) { changes_.post(event); }
  // On the game's thread: hands on what waited while the ring was full; whether anything went.
  bool flush() { return changes_.flush(); }
  // On the game's thread: the loudness (0 to 1) and the speaker's band, heard as soon as a
  // change would be.
  void set_volume(float volume) { volume_.store(volume, std::memory_order_relaxed); }
  void set_filter(model::SpeakerFilter filter) { filter_.store(filter, std::memory_order_relaxed); }

  // On the device's thread, at now_ns on the game's clock: at played_ns the device played
  // sample number `sample`.
  void playing(std::uint64_t now_ns, std::uint64_t played_ns, std::uint64_t sample);
  // On the device's thread: takes in the changes that the game has made since, and gives the
  // first sample before end (the end of the queue) that they alter, or end when they alter
  // none of those. Changes wait until the device has said where it plays.
  std::uint64_t take_changes(std::uint64_t end);
  // On the device's thread: count samples from sample number `from` on, as the changes taken
  // make them. `from` is the end of what was rendered before, or what take_changes gave since.
  void render(std::uint64_t from, std::int16_t* out, std::size_t count);

 private:
  void advance(model::Synth& synth, std::uint64_t to);
  void commit();

  SpeakerChanges changes_;
  std::atomic<float> volume_;
  std::atomic<model::SpeakerFilter> filter_;
  // The rest on the device's thread only.
  AudioTimeline timeline_;
  model::Synth committed_;
  float volume_taken_;
  model::SpeakerFilter filter_taken_;
  // Where the queue was last rendered; it goes on from there while no change came.
  model::Synth ahead_;
  bool ahead_current_ = false;
  std::uint64_t now_ns_ = 0;
  std::uint64_t rendered_end_ = 0;
  std::array<std::int16_t, 1024> discarded_{};
};

}  // namespace vortelan::realtime
