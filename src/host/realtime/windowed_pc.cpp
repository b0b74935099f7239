#include "host/realtime/windowed_pc.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "host/model/tick_clock.hpp"
#include "host/realtime/screenshot_name.hpp"
#include "host/realtime/session_recorder.hpp"

namespace vortelan::realtime {

namespace {

// A pad's Back, let go on its own, holds Esc for the game this long: across a tick or two, as a
// key tapped on a keyboard is.
constexpr std::int64_t back_tap_ns = 150'000'000;

PictureStyle style_of(const Settings& settings) {
  return {settings.square_pixels ? Aspect::square : Aspect::four_by_three, settings.scaling,
          settings.scanlines};
}

std::optional<MenuKey> menu_key_of(KeyPlace place) {
  struct Move {
    KeyPlace place;
    MenuKey key;
  };
  // clang-format off
  constexpr Move moves[] = {
      {{0x48, true},  MenuKey::up},     {{0x48, false}, MenuKey::up},      // the keypad's 8
      {{0x50, true},  MenuKey::down},   {{0x50, false}, MenuKey::down},    // the keypad's 2
      {{0x4B, true},  MenuKey::left},   {{0x4B, false}, MenuKey::left},    // the keypad's 4
      {{0x4D, true},  MenuKey::right},  {{0x4D, false}, MenuKey::right},   // the keypad's 6
      {key_enter,     MenuKey::select}, {key_keypad_enter, MenuKey::select},
      {{0x39, false}, MenuKey::select},                                    // Space
      {{0x01, false}, MenuKey::back},   {{0x0E, false}, MenuKey::back},    // Esc, Backspace
  };
  // clang-format on
  for (const Move& move : moves) {
    if (move.place == place) return move.key;
  }
  return std::nullopt;
}

std::optional<MenuKey> menu_key_of(keys::PadControl control) {
  switch (control) {
    case keys::PadControl::dpad_up:
      return MenuKey::up;
    case keys::PadControl::dpad_down:
      return MenuKey::down;
    case keys::PadControl::dpad_left:
      return MenuKey::left;
    case keys::PadControl::dpad_right:
      return MenuKey::right;
    case keys::PadControl::face_bottom:
      return MenuKey::select;
    case keys::PadControl::face_right:
      return MenuKey::back;
    default:
      return std::nullopt;
  }
}

}  // namespace

WindowedPc::WindowedPc(RunClock& clock, SystemFiles& files, TimingLog& log, const Settings& stored,
                       const Settings& run, Keeping keeping)
    : clock_(clock),
      files_(files),
      log_(log),
      pause_when_away_(run.pause_when_away),
      texts_(overlay::host_texts(run.language)),
      choices_(run),
      kept_(stored),
      keeping_(std::move(keeping)),
      menu_(*this, texts_) {
  // What the menu says of the language is the next start's.
  choices_.language = stored.language;
  keys_.set_places(run.keys);
}

WindowedPc::~WindowedPc() {
  close_sound();
}

bool WindowedPc::open_window(System& system, const WindowRequest& request, std::string& message) {
  window_ = system.open_window(request, *this, message);
  if (!window_) return false;
  window_->show(picture::IndexedScreen{});
  log_.note("first-frame");
  return true;
}

void WindowedPc::open_sound(System& system, std::ostream& warnings) {
  std::string warning;
  audio_ = system.open_audio(warning);
  if (!audio_) {
    warnings << "vortelan: " << warning << "\n";
    return;
  }
  sound_ = std::make_unique<SpeakerSound>(
      choices_.speaker_filter, static_cast<float>(choices_.volume) / 100.0f, *audio_, clock_);
}

void WindowedPc::start_sound() {
  if (!audio_) return;
  audio_->start(*sound_);
  if (standstill_.standing()) audio_->pause();
}

void WindowedPc::close_sound() {
  if (audio_) audio_->close();
  audio_.reset();
}

void WindowedPc::game_finished(std::uint16_t mode, std::uint32_t score) {
  // Kept once the game rests: the file is written outside the game's own work.
  finished_.push_back({mode == Cancer ? Cancer : Normal, score});
}

std::uint64_t WindowedPc::clock_ns() {
  // A busy machine may leave the game ticks behind the clock, which it then catches up tick by
  // tick. Standing, it stands in the tick it is in: it would otherwise go on to the clock's
  // moment while the player sees it stopped.
  const std::uint64_t now = clock_.ns();
  return standstill_.standing() ? std::min(now, stood_at_ns_) : now;
}

void WindowedPc::take_input() {
  window_->take_events();
  if (back_tap_ && now() >= back_tap_->until_ns) {
    keys_.pad(back_tap_->pad, keys::PadControl::back, false, bytes_);
    back_tap_.reset();
    send();
  }
  if (quit_) {
    log_.note("stopping");
    close_sound();
    stop();
  }
  if (notice_shown_ && notices_.showing(now()) == nullptr) present();
  update_title();
}

std::optional<std::uint64_t> WindowedPc::host_due_in() const {
  std::optional<std::uint64_t> due = notices_.gone_in(now());
  if (back_tap_) {
    const auto left =
        static_cast<std::uint64_t>(std::max<std::int64_t>(0, back_tap_->until_ns - now()));
    due = std::min(due.value_or(left), left);
  }
  return due;
}

void WindowedPc::sleep_until(std::uint64_t deadline_ns) {
  // Standing, the clock stands too: only the window and the host's own times move anything.
  if (standstill_.standing()) {
    window_->wait_for_events(host_due_in());
    return;
  }
  const std::uint64_t now_ns = clock_ns();
  if (now_ns >= deadline_ns) return;
  std::uint64_t timeout = deadline_ns - now_ns;
  if (const auto due = host_due_in()) timeout = std::min(timeout, *due);
  window_->wait_for_events(timeout);
}

void WindowedPc::at_rest() {
  if (audio_) {
    // A change is taken in by a device as it is looked after.
    if (sound_->flush()) {
      audio_->changed();
    } else {
      audio_->serve();
    }
  }
  if (screenshot_wanted_) {
    screenshot_wanted_ = false;
    save_screenshot();
  }
  if (!finished_.empty()) keep_games();
}

void WindowedPc::keep_games() {
  if (keeping_.scores != nullptr) {
    const std::tm today = files_.local_time();
    const scores::Date date{today.tm_year + 1900, today.tm_mon + 1, today.tm_mday};
    for (const Finished& game : finished_) {
      keeping_.scores->record(game.mode, game.score, date, std::cerr);
    }
  }
  finished_.clear();
}

void WindowedPc::show() {
  picture::capture_screen(*this, picture_);
  present();
  log_.note("shown");
}

void WindowedPc::present() {
  if (!window_) return;
  const bool menu = standstill_.holds(StandReason::menu);
  const bool paused = standstill_.holds(StandReason::paused) && !menu;
  const Notice* notice = notices_.showing(now());
  notice_shown_ = notice != nullptr;
  if (!menu && !paused && notice == nullptr) {
    window_->show(picture_);
    host_part_shown_ = false;
    return;
  }
  shown_ = picture_;
  if (paused) overlay::draw_pause(shown_, texts_.paused);
  if (menu) menu_.draw(shown_);
  if (notice != nullptr) overlay::draw_notice(shown_, *notice);
  window_->show(shown_);
  host_part_shown_ = true;
}

void WindowedPc::key_byte_delivered(std::uint8_t byte) {
  log_.note("delivered", byte);
}

void WindowedPc::speaker_changed(const model::SpeakerEvent& event) {
  log_.note_speaker(event.time_ns, event.divisor);
  if (!audio_) return;
  sound_->post(event);
  audio_->changed();
}

void WindowedPc::key(const KeyEvent& event) {
  const bool menu = standstill_.holds(StandReason::menu);
  // Asked for a key, the menu takes any, the window's own to refuse them.
  if (menu && menu_.asking_for_key()) {
    if (event.down && !event.repeat) {
      menu_.key_given(event.place);
      present();
    }
    return;
  }
  switch (KeyInput::host_action(event)) {
    case HostAction::toggle_fullscreen:
      toggle_fullscreen();
      return;
    case HostAction::screenshot:
      screenshot_wanted_ = true;
      return;
    case HostAction::menu:
      if (menu) {
        close_menu(false);
      } else {
        open_menu();
      }
      return;
    case HostAction::pause:
      if (!menu) toggle_pause();
      return;
    case HostAction::none:
      break;
  }
  if (menu) {
    menu_key(event);
    return;
  }
  // Standing, the game's keys wait for its return; what they held was let go already.
  if (standstill_.standing()) return;
  keys_.key(event, bytes_);
  send();
}

void WindowedPc::menu_key(const KeyEvent& event) {
  if (!event.down) return;
  const auto key = menu_key_of(event.place);
  if (!key) return;
  // Held arrows move on as they repeat; a held Enter or Esc acts once.
  if (event.repeat && (*key == MenuKey::select || *key == MenuKey::back)) return;
  menu_.press(*key);
  present();
}

void WindowedPc::pad(std::int32_t pad, keys::PadControl control, bool down) {
  const bool menu = standstill_.holds(StandReason::menu);
  switch (pad_buttons_.take(pad, control, down)) {
    case PadMeaning::menu:
      if (menu) {
        close_menu(false);
      } else {
        open_menu();
      }
      return;
    case PadMeaning::pause:
      if (menu) {
        close_menu(true);
      } else {
        toggle_pause();
      }
      return;
    case PadMeaning::back:
      if (menu) {
        menu_.press(MenuKey::back);
        present();
      } else if (!standstill_.standing() && !back_tap_) {
        keys_.pad(pad, keys::PadControl::back, true, bytes_);
        back_tap_ = BackTap{pad, now() + back_tap_ns};
        send();
      }
      return;
    case PadMeaning::none:
      return;
    case PadMeaning::control:
      break;
  }
  if (menu) {
    if (!down) return;
    if (const auto key = menu_key_of(control)) {
      menu_.press(*key);
      present();
    }
    return;
  }
  if (standstill_.standing()) return;
  keys_.pad(pad, control, down, bytes_);
  send();
}

void WindowedPc::pad_added(std::int32_t) {
  post({{texts_.pad_connected}, {}});
}

void WindowedPc::pad_gone(std::int32_t pad) {
  pad_buttons_.pad_gone(pad);
  if (back_tap_ && back_tap_->pad == pad) back_tap_.reset();
  keys_.pad_gone(pad, bytes_);
  send();
  post({{texts_.pad_gone}, {}});
}

void WindowedPc::pointer(PicturePoint at, bool click) {
  if (!standstill_.holds(StandReason::menu)) return;
  if (click) {
    menu_.click(at);
  } else {
    menu_.point(at);
  }
  present();
}

void WindowedPc::send() {
  for (const std::uint8_t byte : bytes_) {
    log_.note("seen", byte);
    key_byte_received(byte);
  }
  bytes_.clear();
}

void WindowedPc::release_all() {
  back_tap_.reset();
  keys_.release_all(bytes_);
  send();
}

void WindowedPc::focus_changed(bool focused) {
  focused_ = focused;
  if (!focused) release_all();
  away_changed();
}

void WindowedPc::minimised_changed(bool minimised) {
  minimised_ = minimised;
  if (minimised) release_all();
  away_changed();
}

void WindowedPc::moving_changed(bool moving) {
  // The system's loop takes the key messages while it moves the window: a key let go then
  // would stay down for the game.
  stand(StandReason::moving, moving);
}

void WindowedPc::away_changed() {
  stand(StandReason::away, pause_when_away_ && (minimised_ || !focused_));
}

void WindowedPc::toggle_pause() {
  stand(StandReason::paused, !standstill_.holds(StandReason::paused));
}

void WindowedPc::open_menu() {
  menu_.open();
  stand(StandReason::menu, true);
  if (window_) window_->want_pointer(true);
}

void WindowedPc::close_menu(bool resume) {
  stand(StandReason::menu, false);
  if (resume) stand(StandReason::paused, false);
  if (window_) window_->want_pointer(false);
}

void WindowedPc::stand(StandReason reason, bool holds) {
  const bool was_shown = standstill_.holds(reason);
  if (standstill_.set(reason, holds)) {
    if (standstill_.standing()) {
      // The keys let go now reach the game at the moment it stops, so it banks a puff as if
      // the player had let go; then nothing moves, and nothing sounds, until the return.
      // The game may still take its keys within its tick, but it crosses no tick more.
      const std::uint64_t next_tick = model::tick_time_ns(model::ticks_elapsed(time_ns()) + 1);
      stood_at_ns_ = std::min(clock_.ns(), next_tick - 1);
      release_all();
      clock_.pause();
      if (audio_) audio_->pause();
      log_.note("paused");
    } else {
      clock_.resume();
      if (audio_) audio_->resume();
      log_.note("resumed");
    }
  }
  if (was_shown != holds) present();
  update_title();
}

void WindowedPc::toggle_fullscreen() {
  window_->toggle_fullscreen();
  choices_.fullscreen = kept_.fullscreen = window_->fullscreen();
  window_->want_pointer(standstill_.holds(StandReason::menu));
  post({{choices_.fullscreen ? texts_.in_full_screen : texts_.in_a_window}, {}});
}

void WindowedPc::choose(Choice what, const Settings& chosen) {
  const auto on_off = [this](bool on) { return std::string(on ? texts_.on : texts_.off); };
  switch (what) {
    case Choice::volume:
      choices_.volume = kept_.volume = chosen.volume;
      if (audio_) {
        sound_->set_volume(static_cast<float>(chosen.volume) / 100.0f);
        audio_->changed();
      }
      post({{std::string(texts_.volume) + " " + std::to_string(chosen.volume)}, {}});
      break;
    case Choice::speaker_filter:
      choices_.speaker_filter = kept_.speaker_filter = chosen.speaker_filter;
      if (audio_) {
        sound_->set_filter(chosen.speaker_filter);
        audio_->changed();
      }
      post({{std::string(texts_.speaker_filter) + ": " +
             on_off(chosen.speaker_filter == model::SpeakerFilter::on)},
            {}});
      break;
    case Choice::fullscreen:
      if (chosen.fullscreen != window_->fullscreen()) toggle_fullscreen();
      break;
    case Choice::scaling:
    case Choice::aspect:
    case Choice::scanlines: {
      choices_.scaling = kept_.scaling = chosen.scaling;
      choices_.square_pixels = kept_.square_pixels = chosen.square_pixels;
      choices_.scanlines = kept_.scanlines = chosen.scanlines;
      window_->set_style(style_of(choices_));
      const std::string line =
          what == Choice::scaling
              ? std::string(texts_.picture) + ": " +
                    (chosen.scaling == Scaling::sharp ? texts_.sharp : texts_.fill)
          : what == Choice::aspect
              ? std::string(texts_.pixels) + ": " +
                    (chosen.square_pixels ? texts_.square : texts_.four_by_three)
              : std::string(texts_.scanlines) + ": " + on_off(chosen.scanlines);
      post({{line}, {}});
      break;
    }
    case Choice::language:
      choices_.language = kept_.language = chosen.language;
      break;
    case Choice::keys:
      choices_.keys = kept_.keys = chosen.keys;
      keys_.set_places(chosen.keys);
      break;
  }
  if (keeping_.settings) keeping_.settings(kept_);
  present();
}

const scores::BestScores& WindowedPc::best_scores() const {
  static const scores::BestScores none;
  return keeping_.scores != nullptr ? keeping_.scores->table() : none;
}

void WindowedPc::post(Notice notice) {
  notices_.post(std::move(notice), now());
  present();
  update_title();
}

void WindowedPc::update_title() {
  // A system may tell of focus while it opens the window, before it has one to title.
  if (!window_) return;
  const std::string wanted = title_for(standstill_.standing(), notices_.showing(now()));
  if (wanted == title_) return;
  title_ = wanted;
  window_->set_title(wanted);
}

void WindowedPc::save_screenshot() {
  std::string error;
  const std::string folder = files_.screenshot_folder(error);
  if (folder.empty()) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    return;
  }
  const std::string name = screenshot_name(files_.local_time(), [&](const std::string& taken) {
    return files_.exists(files_.path_in(folder, taken + ".png"));
  });
  const std::string path = files_.path_in(folder, name + ".png");
  // The game's own screen, as a replay takes it.
  if (!files_.write_png(path, picture::screen_of(*this), error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    return;
  }
  std::printf("vortelan: screenshot saved in %s\n", path.c_str());
  std::fflush(stdout);
  post({{texts_.screenshot_saved, name + ".png"}, "screenshot saved"});
  // A replay takes the same picture at the same moment, named as the file is.
  if (recorder() != nullptr) recorder()->shot(time_ns(), name);
}

}  // namespace vortelan::realtime
