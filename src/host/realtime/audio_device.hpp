#pragma once

#include <cstddef>
#include <cstdint>

namespace vortelan::realtime {

// How long after the game changes the speaker a device that holds the sound queued ahead plays
// the change: time for the device's thread to wake and replace its queue, with room to spare.
inline constexpr std::uint64_t queued_sound_latency_ns = 10'000'000;

// The samples a device plays, 48 kHz mono 16-bit, asked for on the device's own thread (or on
// another while the device's lock holds its thread off) in one of two ways. A device either asks
// for samples just before it plays them (fill), or holds the sound queued far ahead of what it
// plays and replaces the queue from the first sample that a change alters (playing, take_changes
// and render).
class SoundSource {
 public:
  // Just before playing them: the next count samples.
  virtual void fill(std::int16_t* samples, std::size_t count) = 0;

  // Queued ahead: the device played sample number `sample` ago_ns before now.
  virtual void playing(std::uint64_t sample, std::uint64_t ago_ns) = 0;
  // Queued ahead: takes in the game's latest changes, and gives the first sample before end
  // (the end of the queue) that they alter, or end.
  virtual std::uint64_t take_changes(std::uint64_t end) = 0;
  // Queued ahead: count samples from sample number `from` on: from the end of the queue, or
  // from where take_changes said.
  virtual void render(std::uint64_t from, std::int16_t* samples, std::size_t count) = 0;

 protected:
  ~SoundSource() = default;
};

// The system's sound device, opened silent.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Whether the device holds the sound queued ahead (SoundSource's second way).
  virtual bool queues_ahead() const { return false; }
  // For a device that asks for samples just before it plays them: how many it asks for at
  // once, at the most, before it plays them; what the sound's timeline keeps behind the game,
  // so that a change is never heard late.
  virtual std::size_t lead_samples() const = 0;
  // Plays the source from now on, once the game's clock runs.
  virtual void start(SoundSource& source) = 0;
  // On the game's thread: the game has changed the speaker. A device that queues ahead takes
  // the change in at once.
  virtual void changed() {}
  // On the game's thread, each time it wakes: a device looked after from there does what has
  // come due.
  virtual void serve() {}
  // Silence while the game stands, the rest of a tone waiting for resume().
  virtual void pause() = 0;
  virtual void resume() = 0;
  // Silence at once: the device stops and is given back; the source is asked for nothing more.
  virtual void close() = 0;
};

}  // namespace vortelan::realtime
