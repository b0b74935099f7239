#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "host/sdl/audio_output.hpp"
#include "host/sdl/keyboard_map.hpp"
#include "host/desktop/real_time_pc.hpp"
#include "host/desktop/run_clock.hpp"
#include "host/sdl/stop_signals.hpp"
#include "host/desktop/timing_log.hpp"
#include "host/sdl/window_view.hpp"

namespace vortelan::desktop {

// The PC in a window: keys from the window's keyboard, the screen in the window, the speaker
// through the sound device. It runs on the thread that opened the window, the only one that
// may take its events.
class DesktopPc final : public RealTimePc {
 public:
  DesktopPc(const RunClock& clock, WindowView& view, AudioOutput& audio, const StopSignals& signals,
            TimingLog& log);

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
  void save_screenshot();

  const RunClock& clock_;
  WindowView& view_;
  AudioOutput& audio_;
  const StopSignals& signals_;
  TimingLog& log_;
  KeyboardMap keys_;
  std::vector<std::uint8_t> bytes_;
  bool quit_ = false;
  bool screenshot_wanted_ = false;
};

}  // namespace vortelan::desktop
