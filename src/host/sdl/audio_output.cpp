#include "host/sdl/audio_output.hpp"

#include <cstring>
#include <optional>

#include "host/sdl/quiet_stderr.hpp"

namespace vortelan::realtime {

namespace {
// 5 ms a callback: short enough for a lead of 7 ms, and a whole number of ms, which devices
// that time themselves by the ms (the disk writer) keep to without drifting.
constexpr Uint16 callback_samples = 240;
}  // namespace

AudioOutput::AudioOutput(model::SpeakerFilter filter, float volume, const RunClock& clock,
                         std::ostream& warnings)
    : clock_(clock) {
  std::optional<QuietStderr> quiet(std::in_place);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.reset();
    warnings << "vortelan: no sound (" << SDL_GetError() << "); the game plays on in silence\n";
    return;
  }
  renderer_ = std::make_unique<AudioRenderer>(filter, volume, callback_samples);
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(model::Synth::sample_rate);
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = callback_samples;
  want.callback = &AudioOutput::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // SDL converts to whatever the device takes, and hands the callback the size asked for.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  quiet.reset();
  if (device_ == 0) {
    warnings << "vortelan: no sound device (" << SDL_GetError()
             << "); the game plays on in silence\n";
    renderer_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

AudioOutput::~AudioOutput() {
  close();
}

void AudioOutput::start() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void AudioOutput::pause() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
}

void AudioOutput::post(const model::SpeakerEvent& event) {
  if (device_ != 0) renderer_->post(event);
}

void AudioOutput::flush() {
  if (device_ != 0) renderer_->flush();
}

void AudioOutput::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  renderer_.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::callback(void* self, Uint8* stream, int length) {
  auto* output = static_cast<AudioOutput*>(self);
  const auto count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
  if (!output->clock_.started()) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
    return;
  }
  // The stream is aligned for the device's format.
  output->renderer_->fill(reinterpret_cast<std::int16_t*>(stream), count, output->clock_.ns());
}

}  // namespace vortelan::realtime
