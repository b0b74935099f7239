/*
 * Plays a sound source through Windows wave output as 16-bit mono, from a fixed set of buffers.
 * The device signals an event when it finishes a buffer, which wakes a thread that fills the
 * finished buffers again and queues them. Closing ends that thread before the buffers and the
 * device are released.
 */
#include "host/windows/audio_device.hpp"

#include "host/model/synth.hpp"

namespace vortelan::windows {

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& warning) {
  std::unique_ptr<AudioDevice> device(new AudioDevice);
  device->buffer_done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = model::Synth::sample_rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  const MMRESULT result =
      device->buffer_done_ == nullptr
          ? MMSYSERR_NOMEM
          : waveOutOpen(&device->device_, WAVE_MAPPER, &format,
                        reinterpret_cast<DWORD_PTR>(device->buffer_done_), 0, CALLBACK_EVENT);
  if (result != MMSYSERR_NOERROR) {
    // With no device, close() returns at once when the destructor runs, and only the event is left
    // to free.
    device->device_ = nullptr;
    wchar_t text[MAXERRORLENGTH] = L"";
    waveOutGetErrorTextW(result, text, MAXERRORLENGTH);
    // One UTF-16 unit takes at most three bytes in UTF-8.
    char reason[MAXERRORLENGTH * 3] = "";
    WideCharToMultiByte(CP_UTF8, 0, text, -1, reason, sizeof reason, nullptr, nullptr);
    warning =
        std::string("no sound (") + (reason[0] != '\0' ? reason : "no wave output device") + ")";
    return nullptr;
  }
  for (std::size_t i = 0; i < buffer_count; ++i) {
    WAVEHDR& header = device->headers_[i];
    header.lpData = reinterpret_cast<LPSTR>(device->samples_[i].data());
    header.dwBufferLength = static_cast<DWORD>(buffer_samples * sizeof(std::int16_t));
    waveOutPrepareHeader(device->device_, &header, sizeof(WAVEHDR));
  }
  return device;
}

AudioDevice::~AudioDevice() {
  close();
  if (buffer_done_ != nullptr) CloseHandle(buffer_done_);
}

void AudioDevice::start(realtime::SoundSource& source) {
  if (device_ == nullptr || thread_.joinable()) return;
  // Only the address is kept, so the source must outlive the thread, which close() ends.
  source_ = &source;
  // Every buffer is queued at once, and each is filled again as the device hands it back.
  for (WAVEHDR& header : headers_) header.dwFlags |= WHDR_DONE;
  thread_ = std::thread([this] {
    // A buffer filled late is a gap in the sound.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    while (!stopping_.load(std::memory_order_acquire)) {
      refill();
      WaitForSingleObject(buffer_done_, INFINITE);
    }
  });
}

// Looks at every buffer, since the event resets itself and several buffers finished before a wake
// leave just one signal.
void AudioDevice::refill() {
  for (std::size_t i = 0; i < buffer_count; ++i) {
    WAVEHDR& header = headers_[i];
    if ((header.dwFlags & WHDR_DONE) == 0) continue;
    // Cleared before queuing: cleared afterwards, it could wipe a mark the device had just set,
    // and the buffer would never be filled again.
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    source_->fill(samples_[i].data(), buffer_samples);
    waveOutWrite(device_, &header, sizeof(WAVEHDR));
  }
}

void AudioDevice::pause() {
  if (device_ != nullptr) waveOutPause(device_);
}

void AudioDevice::resume() {
  if (device_ != nullptr) waveOutRestart(device_);
}

void AudioDevice::close() {
  if (device_ == nullptr) return;
  if (thread_.joinable()) {
    // The flag goes first, then the event: the thread waits without a timeout and must find the
    // flag set when it wakes.
    stopping_.store(true, std::memory_order_release);
    SetEvent(buffer_done_);
    thread_.join();
  }
  // Hands back the buffers still queued, which could not be unprepared otherwise.
  waveOutReset(device_);
  for (WAVEHDR& header : headers_) waveOutUnprepareHeader(device_, &header, sizeof(WAVEHDR));
  waveOutClose(device_);
  device_ = nullptr;
}

}  // namespace vortelan::windows
