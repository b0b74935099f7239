#include "host/sdl/desktop_pc.hpp"

#include <time.h>

#include <cstdio>
#include <string>
#include <utility>

#include "host/files/output.hpp"
#include "host/picture/png.hpp"
#include "host/picture/screen_pixels.hpp"
#include "host/realtime/png_file.hpp"
#include "host/realtime/session_recorder.hpp"

namespace vortelan::realtime {

namespace {
constexpr std::uint64_t ns_per_ms = 1'000'000;
constexpr auto notice_time = std::chrono::seconds(2);
constexpr std::uint64_t pad_poll_interval_ns = 10 * ns_per_ms;
}  // namespace

DesktopPc::DesktopPc(RunClock& clock, WindowView& view, AudioOutput& audio,
                     const StopSignals& signals, TimingLog& log, DesktopPcSettings settings)
    : clock_(clock),
      view_(view),
      audio_(audio),
      signals_(signals),
      log_(log),
      settings_(std::move(settings)),
      display_(view.window()) {}

void DesktopPc::take_input() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  if (quit_ || signals_.requested()) {
    log_.note("stopping");
    audio_.close();
    stop();
  }
  update_title();
}

void DesktopPc::send(const std::vector<std::uint8_t>& bytes) {
  for (const std::uint8_t byte : bytes) {
    log_.note("seen", byte);
    key_byte_received(byte);
  }
}

void DesktopPc::handle(const SDL_Event& event) {
  bytes_.clear();
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyEvent key{event.key.keysym.scancode, event.key.keysym.mod, event.type == SDL_KEYDOWN,
                         event.key.repeat != 0};
      const HostAction action = keys_.translate(key, bytes_);
      if (action == HostAction::toggle_fullscreen) view_.toggle_fullscreen();
      if (action == HostAction::screenshot) screenshot_wanted_ = true;
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      // Away, a pad's buttons wait for the window's return like the keyboard's keys.
      if (!clock_.paused() || event.type == SDL_CONTROLLERDEVICEADDED ||
          event.type == SDL_CONTROLLERDEVICEREMOVED) {
        pads_.handle(event, bytes_);
      }
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          held_.release_all(bytes_);
          away_changed();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          minimised_ = false;
          away_changed();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised_ = true;
          held_.release_all(bytes_);
          away_changed();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          minimised_ = false;
          away_changed();
          view_.invalidate();
          show();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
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
  send(bytes_);
}

void DesktopPc::away_changed() {
  const bool away = settings_.pause_when_away && (minimised_ || !focused_);
  if (away == clock_.paused()) return;
  if (away) {
    // The keys let go just now reach the game at the moment it stops, so it banks a puff as
    // if the player had let go; then nothing moves, and nothing sounds, until the return.
    clock_.pause();
    audio_.pause();
    log_.note("paused");
  } else {
    clock_.resume();
    audio_.start();
    log_.note("resumed");
  }
  update_title();
}

void DesktopPc::update_title() {
  const char* wanted = "VORTELAN";
  if (clock_.paused()) {
    wanted = "VORTELAN (paused)";
  } else if (std::chrono::steady_clock::now() < notice_until_) {
    wanted = "VORTELAN: screenshot saved";
  }
  if (title_ == wanted) return;
  title_ = wanted;
  view_.set_title(wanted);
}

void DesktopPc::sleep_until(std::uint64_t deadline_ns) {
  const std::uint64_t now = clock_ns();
  if (now >= deadline_ns) return;
  std::uint64_t remaining = deadline_ns - now;
  // The title's notice goes when its time is up, whatever the game waits for.
  if (title_ != "VORTELAN" && !clock_.paused()) {
    remaining = std::min<std::uint64_t>(remaining, 100 * ns_per_ms);
  }
  if (pads_.count() != 0) {
    // With a pad open SDL's own wait looks at the devices every millisecond, which costs more
    // than the rest of the game together. Here the window's keys wake the wait at once, from
    // the display's connection, and the pads are looked at every 10 ms: well within the tick
    // that the game reads them in.
    remaining = std::min(remaining, pad_poll_interval_ns);
    if (remaining >= ns_per_ms && display_.wait(static_cast<int>(remaining / ns_per_ms))) return;
    const timespec step{0, static_cast<long>(remaining)};
    nanosleep(&step, nullptr);
    return;
  }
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
  std::string error;
  const std::string folder = settings_.pictures_folder;
  if (!files::make_folders(folder, error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    return;
  }
  const std::string name = new_screenshot_name(folder);
  const std::string path = folder + "/" + name + ".png";
  std::vector<unsigned char> png;
  if (!picture::encode_png(picture::rgb_image(picture::screen_of(*this)), png, error) ||
      !files::write_whole_file(path, png, error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    return;
  }
  std::printf("vortelan: screenshot saved in %s\n", path.c_str());
  std::fflush(stdout);
  notice_until_ = std::chrono::steady_clock::now() + notice_time;
  update_title();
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

}  // namespace vortelan::realtime
