#pragma once

#include <cstddef>
#include <cstdint>

namespace vortelan::realtime {

// The samples a device plays, 48 kHz mono 16-bit, asked for on the device's own thread.
class SoundSource {
 public:
  virtual void fill(std::int16_t* samples, std::size_t count) = 0;

 protected:
  ~SoundSource() = default;
};

// The system's sound device, opened silent.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // How many samples the device asks for at once, at the most, before it plays them: what the
  // sound's timeline keeps behind the game, so that a change is never heard late.
  virtual std::size_t lead_samples() const = 0;
  // Plays the source from now on, once the game's clock runs.
  virtual void start(SoundSource& source) = 0;
  // Silence while the game stands, the rest of a tone waiting for resume().
  virtual void pause() = 0;
  virtual void resume() = 0;
  // Silence at once: the device stops and is given back; the source is asked for nothing more.
  virtual void close() = 0;
};

}  // namespace vortelan::realtime
