#include "host/sdl/audio_device.hpp"

#include <cstring>
#include <optional>

#include "host/model/synth.hpp"
#include "host/sdl/quiet_stderr.hpp"

namespace vortelan::sdl {

namespace {
// 5 ms a callback: short enough for a lead of 7 ms, and a whole number of ms, which devices
// that time themselves by the ms (the disk writer) keep to without drifting.
constexpr Uint16 callback_samples = 240;
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& warning) {
  std::optional<QuietStderr> quiet(std::in_place);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.reset();
    warning = std::string("no sound (") + SDL_GetError() + "); the game plays on in silence";
    return nullptr;
  }
  std::unique_ptr<AudioDevice> device(new AudioDevice);
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(model::Synth::sample_rate);
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = callback_samples;
  want.callback = &AudioDevice::callback;
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // SDL converts to whatever the device takes, and hands the callback the size asked for.
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  quiet.reset();
  if (device->device_ == 0) {
    warning = std::string("no sound device (") + SDL_GetError() + "); the game plays on in silence";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return device;
}

AudioDevice::~AudioDevice() {
  close();
}

std::size_t AudioDevice::lead_samples() const {
  return callback_samples;
}

void AudioDevice::start(realtime::SoundSource& source) {
  source_.store(&source, std::memory_order_release);
  resume();
}

void AudioDevice::pause() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
}

void AudioDevice::resume() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void AudioDevice::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  source_.store(nullptr, std::memory_order_release);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::callback(void* self, Uint8* stream, int length) {
  realtime::SoundSource* source =
      static_cast<AudioDevice*>(self)->source_.load(std::memory_order_acquire);
  if (source == nullptr) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
    return;
  }
  // The stream is aligned for the device's format.
  source->fill(reinterpret_cast<std::int16_t*>(stream),
               static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

}  // namespace vortelan::sdl
