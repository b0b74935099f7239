#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <ostream>

#include "host/model/speaker_model.hpp"
#include "host/model/synth.hpp"
#include "host/realtime/audio_renderer.hpp"
#include "host/realtime/run_clock.hpp"

namespace vortelan::realtime {

// The speaker through the system's sound device, 48 kHz mono. Without a device it stays
// silent and the game plays on.
class AudioOutput {
 public:
  // Opens the default device, or says in one line on warnings why there is no sound.
  AudioOutput(model::SpeakerFilter filter, float volume, const RunClock& clock,
              std::ostream& warnings);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool open() const { return device_ != 0; }
  // Sound starts once the clock runs.
  void start();
  // Silence while the game's clock stands; start() then goes on from where it stood.
  void pause();
  void post(const model::SpeakerEvent& event);
  void flush();
  // Silence at once: the device stops and is given back.
  void close();

 private:
  static void callback(void* self, Uint8* stream, int length);

  const RunClock& clock_;
  std::unique_ptr<AudioRenderer> renderer_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace vortelan::realtime
