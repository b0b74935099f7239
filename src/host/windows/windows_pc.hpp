#pragma once

#include <cstdint>
#include <vector>

#include "host/sdl/real_time_pc.hpp"
#include "host/sdl/run_clock.hpp"
#include "host/windows/game_window.hpp"
#include "host/windows/key_messages.hpp"
#include "host/windows/wave_output.hpp"

namespace vortelan::windows {

// The PC in a window of Windows: keys from the window's key messages, the screen in the
// window, the speaker through the wave output. It runs on the thread that opened the window,
// the only one that gets its messages.
class WindowsPc final : public desktop::RealTimePc, public WindowListener {
 public:
  WindowsPc(const desktop::RunClock& clock, GameWindow& window, WaveOutput& audio);

  // WindowListener
  void key_message(const KeyMessage& message) override;
  void close_asked() override { quit_ = true; }
  void focus_changed(bool focused) override;

 protected:
  std::uint64_t clock_ns() override { return clock_.ns(); }
  void take_input() override;
  void sleep_until(std::uint64_t deadline_ns) override;
  void at_rest() override;
  void show() override;
  void speaker_changed(const model::SpeakerEvent& event) override;

 private:
  void save_screenshot();
  void hand_on_bytes();

  const desktop::RunClock& clock_;
  GameWindow& window_;
  WaveOutput& audio_;
  KeyMessages keys_;
  std::vector<std::uint8_t> bytes_;
  bool quit_ = false;
  bool screenshot_wanted_ = false;
};

}  // namespace vortelan::windows
