/*
 * Plays the renderer's sound through a ring of short buffers. The constructor opens the device and
 * prepares the buffers, start launches a thread that refills each one the device has finished, and
 * one event wakes that thread both for finished buffers and for closing. When no device opens,
 * device_ stays null and the public calls do nothing.
 */
#include "host/windows/wave_output.hpp"

namespace vortelan::windows {

WaveOutput::WaveOutput(model::SpeakerFilter filter, float volume, const realtime::RunClock& clock,
                       std::ostream& warnings)
    : clock_(clock),
      renderer_(std::make_unique<realtime::AudioRenderer>(filter, volume, lead_samples)) {
  // Resets itself after each wait; a signal set while the thread is busy in refill is kept for its
  // next wait.
  buffer_done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = model::Synth::sample_rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  // Two bytes a sample: 48000 samples a second make 96000 bytes.
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  const MMRESULT result =
      buffer_done_ == nullptr
          ? MMSYSERR_NOMEM
          : waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(buffer_done_),
                        0, CALLBACK_EVENT);
  if (result != MMSYSERR_NOERROR) {
    device_ = nullptr;
    wchar_t text[MAXERRORLENGTH] = L"";
    waveOutGetErrorTextW(result, text, MAXERRORLENGTH);
    // One UTF-16 unit takes at most three bytes in UTF-8, so the message always fits.
    char reason[MAXERRORLENGTH * 3] = "";
    WideCharToMultiByte(CP_UTF8, 0, text, -1, reason, sizeof reason, nullptr, nullptr);
    warnings << "vortelan: no sound (" << (reason[0] != '\0' ? reason : "no wave output device")
             << ")\n";
    return;
  }
  for (std::size_t i = 0; i < buffer_count; ++i) {
    // The device keeps pointers into this object's own arrays, so the object must stay where it is
    // until close.
    headers_[i].lpData = reinterpret_cast<LPSTR>(samples_[i].data());
    headers_[i].dwBufferLength = static_cast<DWORD>(buffer_samples * sizeof(std::int16_t));
    waveOutPrepareHeader(device_, &headers_[i], sizeof(WAVEHDR));
  }
}

WaveOutput::~WaveOutput() {
  close();
  if (buffer_done_ != nullptr) CloseHandle(buffer_done_);
}

void WaveOutput::start() {
  if (device_ == nullptr) return;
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

void WaveOutput::refill() {
  // Looks at every buffer, because several that finish close together may leave only one signal.
  for (std::size_t i = 0; i < buffer_count; ++i) {
    WAVEHDR& header = headers_[i];
    if ((header.dwFlags & WHDR_DONE) == 0) continue;
    // Cleared before queuing, so that later passes skip this buffer until the device marks it done
    // again.
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    renderer_->fill(samples_[i].data(), buffer_samples, clock_.ns());
    waveOutWrite(device_, &header, sizeof(WAVEHDR));
  }
}

void WaveOutput::post(const model::SpeakerEvent& event) {
  // Without a device no thread runs to take the events out of the renderer.
  if (device_ != nullptr) renderer_->post(event);
}

void WaveOutput::flush() {
  if (device_ != nullptr) renderer_->flush();
}

void WaveOutput::pause() {
  if (device_ != nullptr) waveOutPause(device_);
}

void WaveOutput::resume() {
  if (device_ != nullptr) waveOutRestart(device_);
}

void WaveOutput::close() {
  if (device_ == nullptr) return;
  if (thread_.joinable()) {
    // The flag goes up before the event, so the thread sees it on waking. Paused playback finishes
    // no buffers, so without SetEvent the join could wait forever.
    stopping_.store(true, std::memory_order_release);
    SetEvent(buffer_done_);
    thread_.join();
  }
  // Comes after the join, when nothing can queue more, and before unpreparing, which fails for a
  // buffer that is still queued.
  waveOutReset(device_);
  for (WAVEHDR& header : headers_) waveOutUnprepareHeader(device_, &header, sizeof(WAVEHDR));
  waveOutClose(device_);
  device_ = nullptr;
}

}  // namespace vortelan::windows
