#include "host/realtime/windowed_pc.hpp"

#include <algorithm>
#include <cstdio>

#include "host/realtime/screenshot_name.hpp"
#include "host/realtime/session_recorder.hpp"

namespace vortelan::realtime {

WindowedPc::WindowedPc(RunClock& clock, SystemFiles& files, TimingLog& log, bool pause_when_away)
    : clock_(clock), files_(files), log_(log), pause_when_away_(pause_when_away) {}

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

void WindowedPc::open_sound(System& system, model::SpeakerFilter filter, float volume,
                            std::ostream& warnings) {
  std::string warning;
  audio_ = system.open_audio(warning);
  if (!audio_) {
    warnings << "vortelan: " << warning << "\n";
    return;
  }
  sound_ = std::make_unique<SpeakerSound>(filter, volume, audio_->lead_samples(), clock_);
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

void WindowedPc::take_input() {
  window_->take_events();
  if (quit_) {
    log_.note("stopping");
    close_sound();
    stop();
  }
  update_title();
}

void WindowedPc::sleep_until(std::uint64_t deadline_ns) {
  // Standing, the clock stands too: only the window can move anything.
  if (standstill_.standing()) {
    window_->wait_for_events(std::nullopt);
    return;
  }
  const std::uint64_t now = clock_ns();
  if (now >= deadline_ns) return;
  std::uint64_t timeout = deadline_ns - now;
  // The title's notice goes when its time is up, whatever the game waits for.
  if (const auto gone = notices_.gone_in(clock_.monotonic_ns())) timeout = std::min(timeout, *gone);
  window_->wait_for_events(timeout);
}

void WindowedPc::at_rest() {
  if (audio_) sound_->flush();
  if (screenshot_wanted_) {
    screenshot_wanted_ = false;
    save_screenshot();
  }
}

void WindowedPc::show() {
  picture::capture_screen(*this, picture_);
  window_->show(picture_);
  log_.note("shown");
}

void WindowedPc::key_byte_delivered(std::uint8_t byte) {
  log_.note("delivered", byte);
}

void WindowedPc::speaker_changed(const model::SpeakerEvent& event) {
  log_.note_speaker(event.time_ns, event.divisor);
  if (audio_) sound_->post(event);
}

void WindowedPc::key(const KeyEvent& event) {
  switch (KeyInput::host_action(event)) {
    case HostAction::toggle_fullscreen:
      window_->toggle_fullscreen();
      return;
    case HostAction::screenshot:
      screenshot_wanted_ = true;
      return;
    case HostAction::none:
      break;
  }
  // Standing, the game's keys wait for its return; what they held was let go already.
  if (standstill_.standing()) return;
  keys_.key(event, bytes_);
  send();
}

void WindowedPc::pad(std::int32_t pad, keys::PadControl control, bool down) {
  if (standstill_.standing()) return;
  keys_.pad(pad, control, down, bytes_);
  send();
}

void WindowedPc::pad_gone(std::int32_t pad) {
  keys_.pad_gone(pad, bytes_);
  send();
}

void WindowedPc::send() {
  for (const std::uint8_t byte : bytes_) {
    log_.note("seen", byte);
    key_byte_received(byte);
  }
  bytes_.clear();
}

void WindowedPc::release_all() {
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

void WindowedPc::stand(StandReason reason, bool holds) {
  if (!standstill_.set(reason, holds)) return;
  if (standstill_.standing()) {
    // The keys let go now reach the game at the moment it stops, so it banks a puff as if the
    // player had let go; then nothing moves, and nothing sounds, until the return.
    release_all();
    clock_.pause();
    if (audio_) audio_->pause();
    log_.note("paused");
  } else {
    clock_.resume();
    if (audio_) audio_->resume();
    log_.note("resumed");
  }
  update_title();
}

void WindowedPc::update_title() {
  // A system may tell of focus while it opens the window, before it has one to title.
  if (!window_) return;
  const std::string wanted =
      title_for(standstill_.standing(), notices_.showing(clock_.monotonic_ns()));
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
  notices_.post("screenshot saved", clock_.monotonic_ns());
  update_title();
  // A replay takes the same picture at the same moment, named as the file is.
  if (recorder() != nullptr) recorder()->shot(time_ns(), name);
}

}  // namespace vortelan::realtime
