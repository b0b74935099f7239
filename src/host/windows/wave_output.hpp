#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <thread>

#include "host/model/speaker_model.hpp"
#include "host/model/synth.hpp"
#include "host/realtime/audio_renderer.hpp"
#include "host/realtime/run_clock.hpp"

namespace vortelan::windows {

// The speaker through the system's wave output, 48 kHz mono 16-bit, in a few short buffers
// that a thread of its own fills again as each one is played. Without a device it stays
// silent and the game plays on.
class WaveOutput {
 public:
  // Opens the default device, or says in one line on warnings why there is no sound.
  WaveOutput(model::SpeakerFilter filter, float volume, const realtime::RunClock& clock,
             std::ostream& warnings);
  ~WaveOutput();
  WaveOutput(const WaveOutput&) = delete;
  WaveOutput& operator=(const WaveOutput&) = delete;

  bool open() const { return device_ != nullptr; }
  // Sound starts once the clock runs.
  void start();
  void post(const model::SpeakerEvent& event);
  void flush();
  // While the game is away the device stands, the rest of a tone waiting for its return.
  void pause();
  void resume();
  // Silence at once: the device stops and is given back.
  void close();

 private:
  // 10 ms a buffer, 60 ms queued. The system hands buffers back in bursts rather than one by
  // one, so the time line's lead covers three of them: a change is never rendered late.
  static constexpr std::size_t buffer_samples = 480;
  static constexpr std::size_t buffer_count = 6;
  static constexpr std::size_t lead_samples = 3 * buffer_samples;

  // Fills and queues every buffer the device has handed back.
  void refill();

  const realtime::RunClock& clock_;
  std::unique_ptr<realtime::AudioRenderer> renderer_;
  HWAVEOUT device_ = nullptr;
  HANDLE buffer_done_ = nullptr;
  std::array<std::array<std::int16_t, buffer_samples>, buffer_count> samples_{};
  std::array<WAVEHDR, buffer_count> headers_{};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace vortelan::windows
