#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/keys/held_keys.hpp"
#include "host/realtime/real_time_pc.hpp"
#include "host/realtime/run_clock.hpp"
#include "host/realtime/timing_log.hpp"
#include "host/sdl/audio_output.hpp"
#include "host/sdl/display_connection.hpp"
#include "host/sdl/keyboard_map.hpp"
#include "host/sdl/pads.hpp"
#include "host/sdl/stop_signals.hpp"
#include "host/sdl/window_view.hpp"

namespace vortelan::realtime {

struct DesktopPcSettings {
  // While the window is minimised or has lost focus, the game stands still.
  bool pause_when_away = true;
  // Where F12's screenshots go; made when the first one is saved.
  std::string pictures_folder;
};

// The PC in a window: keys from the window's keyboard and from game controllers, the screen in
// the window, the speaker through the sound device. It runs on the thread that opened the
// window, the only one that may take its events.
class DesktopPc : public RealTimePc {
 public:
  DesktopPc(RunClock& clock, WindowView& view, AudioOutput& audio, const StopSignals& signals,
            TimingLog& log, DesktopPcSettings settings);

 protected:
  std::uint64_t clock_ns() override { return clock_.ns(); }
  void take_input() override;
  void sleep_until(std::uint64_t deadline_ns) override;
  void at_rest() override;
  void show() override;
  void key_byte_delivered(std::uint8_t byte) override;
  void speaker_changed(const model::SpeakerEvent& event) override;

 private:
  void handle(const SDL_Event& event);
  void send(const std::vector<std::uint8_t>& bytes);
  void away_changed();
  void update_title();
  void save_screenshot();

  RunClock& clock_;
  WindowView& view_;
  AudioOutput& audio_;
  const StopSignals& signals_;
  TimingLog& log_;
  DesktopPcSettings settings_;
  keys::HeldKeys held_;
  KeyboardMap keys_{held_};
  Pads pads_{held_};
  DisplayConnection display_;
  std::vector<std::uint8_t> bytes_;
  bool quit_ = false;
  bool screenshot_wanted_ = false;
  bool focused_ = true;
  bool minimised_ = false;
  std::chrono::steady_clock::time_point notice_until_{};
  std::string title_ = "VORTELAN";
};

}  // namespace vortelan::realtime
