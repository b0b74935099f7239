#include "host/windows/windows_pc.hpp"

#include <cstdio>
#include <string>

#include "host/sdl/session_recorder.hpp"
#include "host/windows/pictures_folder.hpp"
#include "host/windows/png_file.hpp"
#include "host/windows/text.hpp"

namespace vortelan::windows {

namespace {
constexpr std::uint64_t ns_per_ms = 1'000'000;
}  // namespace

WindowsPc::WindowsPc(const desktop::RunClock& clock, GameWindow& window, WaveOutput& audio)
    : clock_(clock), window_(window), audio_(audio) {}

void WindowsPc::key_message(const KeyMessage& message) {
  const WindowAction action = keys_.translate(message, bytes_);
  if (action == WindowAction::toggle_fullscreen) window_.toggle_fullscreen();
  if (action == WindowAction::screenshot) screenshot_wanted_ = true;
}

void WindowsPc::focus_changed(bool focused) {
  if (!focused) keys_.release_all(bytes_);
}

void WindowsPc::hand_on_bytes() {
  for (const std::uint8_t byte : bytes_) key_byte_received(byte);
  bytes_.clear();
}

void WindowsPc::take_input() {
  window_.take_messages();
  hand_on_bytes();
  if (quit_) {
    audio_.close();
    stop();
  }
}

void WindowsPc::sleep_until(std::uint64_t deadline_ns) {
  const std::uint64_t now = clock_ns();
  if (now >= deadline_ns) return;
  // Whole ms, rounded up: the tick is seen at most a ms late, and never spun for.
  const auto timeout = static_cast<DWORD>((deadline_ns - now + ns_per_ms - 1) / ns_per_ms);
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
  const std::wstring path = folder.empty() ? std::wstring() : new_screenshot_path(folder);
  if (folder.empty() ||
      !write_screen_png(path, screen(), video_mode().number == model::mode5, error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    return;
  }
  std::printf("vortelan: screenshot saved in %s\n", utf8(path).c_str());
  std::fflush(stdout);
  // A replay takes the same picture at the same moment, named as the file is.
  if (recorder() != nullptr) {
    const std::size_t name = path.find_last_of(L'\\') + 1;
    recorder()->shot(time_ns(), utf8(path.substr(name, path.size() - name - 4)));
  }
}

void WindowsPc::show() {
  window_.show(screen(), video_mode().number == model::mode5);
}

void WindowsPc::speaker_changed(const model::SpeakerEvent& event) {
  audio_.post(event);
}

}  // namespace vortelan::windows
