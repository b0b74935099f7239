#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <memory>
#include <string>

#include "host/realtime/audio_device.hpp"

namespace vortelan::sdl {

// The system's default sound device through SDL, 48 kHz mono, asking for 5 ms at a time.
class AudioDevice final : public realtime::AudioDevice {
 public:
  // The device, opened silent; nothing, with the reason, when there is none.
  static std::unique_ptr<AudioDevice> open(std::string& warning);
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  std::size_t lead_samples() const override;
  void start(realtime::SoundSource& source) override;
  void pause() override;
  void resume() override;
  void close() override;

 private:
  AudioDevice() = default;
  static void callback(void* self, Uint8* stream, int length);

  std::atomic<realtime::SoundSource*> source_{nullptr};
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace vortelan::sdl
