#include "host/windows/windows_pc.hpp"

#include <cstdio>
#include <cwchar>
#include <string>

#include "host/realtime/session_recorder.hpp"
#include "host/windows/pictures_folder.hpp"
#include "host/windows/png_file.hpp"
#include "host/windows/text.hpp"

namespace vortelan::windows {

namespace {
constexpr std::uint64_t ns_per_ms = 1'000'000;
constexpr auto notice_time = std::chrono::seconds(2);
constexpr const wchar_t* plain_title = L"VORTELAN";
}  // namespace

WindowsPc::WindowsPc(realtime::RunClock& clock, GameWindow& window, WaveOutput& audio,
                     bool pause_when_away)
    : clock_(clock), window_(window), audio_(audio), pause_when_away_(pause_when_away) {}

void WindowsPc::key_message(const KeyMessage& message) {
  // Away, keys wait for the window's return.
  if (clock_.paused()) return;
  const realtime::HostAction action = keys_.translate(message, bytes_);
  if (action == realtime::HostAction::toggle_fullscreen) window_.toggle_fullscreen();
  if (action == realtime::HostAction::screenshot) screenshot_wanted_ = true;
}

void WindowsPc::focus_changed(bool focused) {
  focused_ = focused;
  if (!focused) keys_.release_all(bytes_);
  away_changed();
}

void WindowsPc::minimised_changed(bool minimised) {
  minimised_ = minimised;
  if (minimised) keys_.release_all(bytes_);
  away_changed();
}

void WindowsPc::moving_changed(bool moving) {
  moving_ = moving;
  // The system's loop takes the key messages while it moves the window: a key let go then
  // would stay down for the game.
  if (moving) keys_.release_all(bytes_);
  away_changed();
}

void WindowsPc::away_changed() {
  const bool away = moving_ || (pause_when_away_ && (minimised_ || !focused_));
  if (away == clock_.paused()) return;
  if (away) {
    // The keys let go just now reach the game at the moment it stops, so it banks a puff as
    // if the player had let go; then nothing moves, and nothing sounds, until the return.
    for (const std::uint8_t byte : bytes_) key_byte_received(byte);
    bytes_.clear();
    clock_.pause();
    audio_.pause();
  } else {
    clock_.resume();
    audio_.resume();
  }
  update_title();
}

void WindowsPc::update_title() {
  const wchar_t* wanted = plain_title;
  if (clock_.paused()) {
    wanted = L"VORTELAN (paused)";
  } else if (std::chrono::steady_clock::now() < notice_until_) {
    wanted = L"VORTELAN: screenshot saved";
  }
  if (std::wcscmp(wanted, title_) == 0) return;
  title_ = wanted;
  window_.set_title(wanted);
}

void WindowsPc::take_input() {
  window_.take_messages();
  for (const std::uint8_t byte : bytes_) key_byte_received(byte);
  bytes_.clear();
  if (quit_) {
    audio_.close();
    stop();
  }
  update_title();
}

void WindowsPc::sleep_until(std::uint64_t deadline_ns) {
  const std::uint64_t now = clock_ns();
  if (now >= deadline_ns && !clock_.paused()) return;
  // Whole ms, rounded up: the tick is seen at most a ms late, and never spun for. Paused,
  // the clock stands, and only a message of the window moves anything.
  DWORD timeout = clock_.paused()
                      ? INFINITE
                      : static_cast<DWORD>((deadline_ns - now + ns_per_ms - 1) / ns_per_ms);
  // The title's notice goes when its time is up, whatever the game waits for.
  if (title_ != plain_title && !clock_.paused()) timeout = std::min<DWORD>(timeout, 100);
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void WindowsPc::at_rest() {
  audio_.flush();
  if (screenshot_wanted_) {
    screenshot_wanted_ = false;
    save_screenshot();
  }
}

void WindowsPc::save_screenshot() {
  std::string error;
  const std::wstring folder = screenshot_folder(error);
  if (folder.empty()) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    return;
  }
  const std::string name = new_screenshot_name(folder);
  const std::wstring path = folder + L"\\" + utf16(name) + L".png";
  if (!write_screen_png(path, screen(), video_mode().number == model::mode5, error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    return;
  }
  std::printf("vortelan: screenshot saved in %s\n", utf8(path).c_str());
  std::fflush(stdout);
  notice_until_ = std::chrono::steady_clock::now() + notice_time;
  update_title();
  // A replay takes the same picture at the same moment, named as the file is.
  if (recorder() != nullptr) recorder()->shot(time_ns(), name);
}

void WindowsPc::show() {
  picture::capture_screen(*this, image_);
  window_.show(image_);
}

void WindowsPc::speaker_changed(const model::SpeakerEvent& event) {
  audio_.post(event);
}

}  // namespace vortelan::windows
