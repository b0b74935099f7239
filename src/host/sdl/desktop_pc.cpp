#include "host/sdl/desktop_pc.hpp"

#include <time.h>

#include <cstdio>
#include <string>

#include "host/sdl/screenshot.hpp"
#include "host/desktop/session_recorder.hpp"

namespace vortelan::desktop {

namespace {
constexpr std::uint64_t ns_per_ms = 1'000'000;
}  // namespace

DesktopPc::DesktopPc(const RunClock& clock, WindowView& view, AudioOutput& audio,
                     const StopSignals& signals, TimingLog& log)
    : clock_(clock), view_(view), audio_(audio), signals_(signals), log_(log) {}

void DesktopPc::take_input() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  if (quit_ || signals_.requested()) {
    log_.note("stopping");
    audio_.close();
    stop();
  }
}

void DesktopPc::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyEvent key{event.key.keysym.scancode, event.key.keysym.mod, event.type == SDL_KEYDOWN,
                         event.key.repeat != 0};
      bytes_.clear();
      const HostAction action = keys_.translate(key, bytes_);
      for (const std::uint8_t byte : bytes_) {
        log_.note("seen", byte);
        key_byte_received(byte);
      }
      if (action == HostAction::toggle_fullscreen) view_.toggle_fullscreen();
      if (action == HostAction::screenshot) screenshot_wanted_ = true;
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          bytes_.clear();
          keys_.release_all(bytes_);
          for (const std::uint8_t byte : bytes_) key_byte_received(byte);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
          view_.invalidate();
          show();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void DesktopPc::sleep_until(std::uint64_t deadline_ns) {
  const std::uint64_t now = clock_ns();
  if (now >= deadline_ns) return;
  const std::uint64_t remaining = deadline_ns - now;
  if (remaining >= ns_per_ms) {
    // Wakes at once for any event of the window, or at the last whole ms before the deadline.
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(remaining / ns_per_ms)) != 0) handle(event);
    return;
  }
  // Less than a ms to go: SDL waits only by whole ms, so the rest is slept exactly.
  const timespec rest{0, static_cast<long>(remaining)};
  nanosleep(&rest, nullptr);
}

void DesktopPc::at_rest() {
  audio_.flush();
  if (screenshot_wanted_) {
    screenshot_wanted_ = false;
    save_screenshot();
  }
}

void DesktopPc::save_screenshot() {
  const std::string name = new_screenshot_name("");
  std::string error;
  if (!write_png(name + ".png", screen_image(screen(), video_mode().number == model::mode5),
                 error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    return;
  }
  std::printf("vortelan: screenshot saved in %s.png\n", name.c_str());
  std::fflush(stdout);
  // A replay takes the same picture at the same moment.
  if (recorder() != nullptr) recorder()->shot(time_ns(), name);
}

void DesktopPc::show() {
  view_.show(screen(), video_mode().number == model::mode5);
  log_.note("shown");
}

void DesktopPc::key_byte_delivered(std::uint8_t byte) {
  log_.note("delivered", byte);
}

void DesktopPc::speaker_changed(const model::SpeakerEvent& event) {
  log_.note_speaker(event.time_ns, event.divisor);
  audio_.post(event);
}

}  // namespace vortelan::desktop
