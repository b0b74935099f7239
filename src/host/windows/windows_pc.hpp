#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/picture/screen_pixels.hpp"
#include "host/realtime/real_time_pc.hpp"
#include "host/realtime/run_clock.hpp"
#include "host/windows/game_window.hpp"
#include "host/windows/key_messages.hpp"
#include "host/windows/wave_output.hpp"

namespace vortelan::windows {

// The PC in a window of Windows: keys from the window's key messages, the screen in the
// window, the speaker through the wave output. It runs on the thread that opened the window,
// the only one that gets its messages. While the window is minimised or has lost the
// keyboard, the game's clock stands (unless pause_when_away is off): held keys are let go,
// nothing sounds, and the title says so. It stands too, whatever the setting, while the
// system's loop moves or sizes the window, since the game cannot run then.
class WindowsPc final : public realtime::RealTimePc, public WindowListener {
 public:
  WindowsPc(realtime::RunClock& clock, GameWindow& window, WaveOutput& audio, bool pause_when_away);

  // WindowListener
  void key_message(const KeyMessage& message) override;
  void close_asked() override { quit_ = true; }
  void focus_changed(bool focused) override;
  void minimised_changed(bool minimised) override;
  void moving_changed(bool moving) override;

 protected:
  std::uint64_t clock_ns() override { return clock_.ns(); }
  void take_input() override;
  void sleep_until(std::uint64_t deadline_ns) override;
  void at_rest() override;
  void show() override;
  void speaker_changed(const model::SpeakerEvent& event) override;

 private:
  void away_changed();
  void update_title();
  void save_screenshot();

  realtime::RunClock& clock_;
  GameWindow& window_;
  WaveOutput& audio_;
  bool pause_when_away_;
  KeyMessages keys_;
  std::vector<std::uint8_t> bytes_;
  picture::IndexedScreen image_{};
  bool quit_ = false;
  bool screenshot_wanted_ = false;
  bool focused_ = true;
  bool minimised_ = false;
  bool moving_ = false;
  const wchar_t* title_ = L"VORTELAN";
  std::chrono::steady_clock::time_point notice_until_{};
};

}  // namespace vortelan::windows
