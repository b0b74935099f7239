#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "host/realtime/audio_device.hpp"

namespace vortelan::windows {

// The system's wave output, 48 kHz mono 16-bit, in a few short buffers that a thread of its
// own fills again as each one is played.
class AudioDevice final : public realtime::AudioDevice {
 public:
  // The default device, opened silent; nothing, with the reason, when there is none.
  static std::unique_ptr<AudioDevice> open(std::string& warning);
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  std::size_t lead_samples() const override { return lead; }
  void start(realtime::SoundSource& source) override;
  // The device stands, the rest of a tone waiting for resume().
  void pause() override;
  void resume() override;
  void close() override;

 private:
  // 10 ms a buffer, 60 ms queued. The system hands buffers back in bursts rather than one by
  // one, so the time line's lead covers three of them: a change is never rendered late.
  static constexpr std::size_t buffer_samples = 480;
  static constexpr std::size_t buffer_count = 6;
  static constexpr std::size_t lead = 3 * buffer_samples;

  AudioDevice() = default;
  // Fills and queues every buffer the device has handed back.
  void refill();

  realtime::SoundSource* source_ = nullptr;  // set before the thread starts
  HWAVEOUT device_ = nullptr;
  HANDLE buffer_done_ = nullptr;
  std::array<std::array<std::int16_t, buffer_samples>, buffer_count> samples_{};
  std::array<WAVEHDR, buffer_count> headers_{};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace vortelan::windows
