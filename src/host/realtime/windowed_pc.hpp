#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/model/synth.hpp"
#include "host/picture/screen_pixels.hpp"
#include "host/realtime/audio_device.hpp"
#include "host/realtime/key_input.hpp"
#include "host/realtime/notices.hpp"
#include "host/realtime/real_time_pc.hpp"
#include "host/realtime/run_clock.hpp"
#include "host/realtime/speaker_sound.hpp"
#include "host/realtime/standstill.hpp"
#include "host/realtime/system.hpp"
#include "host/realtime/timing_log.hpp"
#include "host/realtime/window.hpp"

namespace vortelan::realtime {

// The PC in a window, on any system: what a player feels around the game, decided here once.
// Keys and pads hold the game's keys; the window's own keys switch full screen and take
// screenshots; the picture goes to the window, the speaker to the sound device. While the
// window is away (minimised, or without the keyboard, unless pause_when_away is off) or the
// system's loop moves it, the game stands: held keys are let go and reach the game as it
// stops, then its clock stands, nothing sounds, and the title says so. It runs on the thread
// that opens the window, the only one that hears it.
class WindowedPc final : public RealTimePc, private WindowEvents {
 public:
  WindowedPc(RunClock& clock, SystemFiles& files, TimingLog& log, bool pause_when_away);
  ~WindowedPc();

  // Opens the window, black as a PC just switched on; false, with the message, if it could not
  // be opened.
  bool open_window(System& system, const WindowRequest& request, std::string& message);
  // Opens the sound device; without one, a line on warnings, and the game plays in silence.
  void open_sound(System& system, model::SpeakerFilter filter, float volume,
                  std::ostream& warnings);
  // Sound from now on, once the clock runs.
  void start_sound();
  // Silence at once, for good.
  void close_sound();

  Window& window() { return *window_; }

 protected:
  std::uint64_t clock_ns() override { return clock_.ns(); }
  void take_input() override;
  void sleep_until(std::uint64_t deadline_ns) override;
  void at_rest() override;
  void show() override;
  void key_byte_delivered(std::uint8_t byte) override;
  void speaker_changed(const model::SpeakerEvent& event) override;

 private:
  // WindowEvents
  void key(const KeyEvent& event) override;
  void pad(std::int32_t pad, keys::PadControl control, bool down) override;
  void pad_gone(std::int32_t pad) override;
  void close_asked() override { quit_ = true; }
  void focus_changed(bool focused) override;
  void minimised_changed(bool minimised) override;
  void moving_changed(bool moving) override;

  // Hands the bytes that the keys sent to the game.
  void send();
  void release_all();
  void away_changed();
  void stand(StandReason reason, bool holds);
  void update_title();
  void save_screenshot();

  RunClock& clock_;
  SystemFiles& files_;
  TimingLog& log_;
  const bool pause_when_away_;
  KeyInput keys_;
  std::vector<std::uint8_t> bytes_;
  Standstill standstill_;
  Notices notices_;
  bool focused_ = true;
  bool minimised_ = false;
  bool quit_ = false;
  bool screenshot_wanted_ = false;
  std::string title_ = window_title;
  picture::IndexedScreen picture_{};
  std::unique_ptr<SpeakerSound> sound_;
  // Closed before the sound it plays goes, and the window before everything it calls.
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<Window> window_;
};

}  // namespace vortelan::realtime
