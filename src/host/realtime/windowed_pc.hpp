#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/model/synth.hpp"
#include "host/overlay/host_texts.hpp"
#include "host/picture/screen_pixels.hpp"
#include "host/realtime/audio_device.hpp"
#include "host/realtime/key_input.hpp"
#include "host/realtime/notices.hpp"
#include "host/realtime/pad_buttons.hpp"
#include "host/realtime/player_menu.hpp"
#include "host/realtime/real_time_pc.hpp"
#include "host/realtime/run_clock.hpp"
#include "host/realtime/settings.hpp"
#include "host/realtime/speaker_sound.hpp"
#include "host/realtime/standstill.hpp"
#include "host/realtime/stored_scores.hpp"
#include "host/realtime/system.hpp"
#include "host/realtime/timing_log.hpp"
#include "host/realtime/window.hpp"

namespace vortelan::realtime {

// Where what the player chooses in the menu and the games played are kept; nothing is, by
// default.
struct Keeping {
  // Called with the settings to store after each choice in the menu.
  std::function<void(const Settings&)> settings;
  StoredScores* scores = nullptr;
};

// The PC in a window, on any system: what a player feels around the game, decided here once.
// Keys and pads hold the game's keys; the window's own keys switch full screen, take
// screenshots, pause the game and open the menu; the picture goes to the window, with what the
// host shows drawn over it (the pause, the menu, a notice), the speaker to the sound device.
// While the window is away (minimised, or without the keyboard, unless pause_when_away is off),
// the system's loop moves it, the game is paused or the menu is open, the game stands: held
// keys are let go and reach the game as it stops, then its clock stands, nothing sounds, and
// the title says so. Every finished game goes to the best scores. It runs on the thread that
// opens the window, the only one that hears it.
class WindowedPc final : public RealTimePc, private WindowEvents, private MenuHost {
 public:
  // The settings stored and those of this run; the menu's choices and the games are kept as
  // keeping says.
  WindowedPc(RunClock& clock, SystemFiles& files, TimingLog& log, const Settings& stored,
             const Settings& run, Keeping keeping = {});
  ~WindowedPc();

  // Opens the window, black as a PC just switched on; false, with the message, if it could not
  // be opened.
  bool open_window(System& system, const WindowRequest& request, std::string& message);
  // Opens the sound device; without one, a line on warnings, and the game plays in silence.
  void open_sound(System& system, std::ostream& warnings);
  // Sound from now on, once the clock runs.
  void start_sound();
  // Silence at once, for good.
  void close_sound();

  Window& window() { return *window_; }
  // The settings to store as the player left them in the menu, before what the window says at
  // the end.
  const Settings& kept() const { return kept_; }

  void game_finished(std::uint16_t mode, std::uint32_t score) override;

 protected:
  std::uint64_t clock_ns() override;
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
  void pad_added(std::int32_t pad) override;
  void pad_gone(std::int32_t pad) override;
  void pointer(PicturePoint at, bool click) override;
  void close_asked() override { quit_ = true; }
  void focus_changed(bool focused) override;
  void minimised_changed(bool minimised) override;
  void moving_changed(bool moving) override;

  // MenuHost
  const Settings& choices() const override { return choices_; }
  void choose(Choice what, const Settings& chosen) override;
  void close_menu(bool resume) override;
  void quit() override { quit_ = true; }
  const scores::BestScores& best_scores() const override;
  void notice(const std::string& line) override { post({{line}, {}}); }

  // Hands the bytes that the keys sent to the game.
  void send();
  void release_all();
  void away_changed();
  void stand(StandReason reason, bool holds);
  void toggle_pause();
  void open_menu();
  void menu_key(const KeyEvent& event);
  void toggle_fullscreen();
  void update_title();
  // The picture as the player is to see it, with the host's part over it, when that changed.
  void present();
  std::int64_t now() const { return clock_.monotonic_ns(); }
  void post(Notice notice);
  void save_screenshot();
  void keep_games();
  // The earliest moment that the host has something to do by itself: a notice going, a
  // button's press let go.
  std::optional<std::uint64_t> host_due_in() const;

  RunClock& clock_;
  SystemFiles& files_;
  TimingLog& log_;
  const bool pause_when_away_;
  const overlay::HostTexts& texts_;
  Settings choices_;  // as they stand; the language the next start's
  Settings kept_;     // what to store
  Keeping keeping_;
  KeyInput keys_;
  PadButtons pad_buttons_;
  std::vector<std::uint8_t> bytes_;
  Standstill standstill_;
  Notices notices_;
  PlayerMenu menu_;
  bool focused_ = true;
  bool minimised_ = false;
  bool quit_ = false;
  bool screenshot_wanted_ = false;
  // Where the game's time stands while it stands.
  std::uint64_t stood_at_ns_ = 0;
  std::string title_ = window_title;
  // A pad's Back, let go on its own: Esc for the game, held until then.
  struct BackTap {
    std::int32_t pad;
    std::int64_t until_ns;
  };
  std::optional<BackTap> back_tap_;
  struct Finished {
    GameMode mode;
    std::uint32_t score;
  };
  std::vector<Finished> finished_;
  picture::IndexedScreen picture_{};  // the game's
  picture::IndexedScreen shown_{};    // with the host's part over it
  bool host_part_shown_ = false;
  bool notice_shown_ = false;
  std::unique_ptr<SpeakerSound> sound_;
  // Closed before the sound it plays goes, and the window before everything it calls.
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<Window> window_;
};

}  // namespace vortelan::realtime
