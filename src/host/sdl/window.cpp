#include "host/sdl/window.hpp"

#include <time.h>

#include <algorithm>

#include "host/realtime/window_icon.hpp"
#include "host/sdl/key_codes.hpp"

namespace vortelan::sdl {

namespace {

constexpr std::uint64_t ns_per_ms = 1'000'000;
constexpr std::uint64_t pad_poll_interval_ns = 10 * ns_per_ms;

void set_icon(SDL_Window* window) {
  using realtime::window_icon_rgba;
  using realtime::window_icon_size;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(window_icon_rgba), window_icon_size, window_icon_size, 32,
      window_icon_size * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

void sleep_exactly(std::uint64_t ns) {
  const timespec step{static_cast<time_t>(ns / 1'000'000'000),
                      static_cast<long>(ns % 1'000'000'000)};
  nanosleep(&step, nullptr);
}

}  // namespace

std::unique_ptr<Window> Window::open(const realtime::WindowRequest& request,
                                     realtime::WindowEvents& events, const StopSignals* signals,
                                     std::string& error) {
  SDL_Window* window = SDL_CreateWindow(
      realtime::window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, request.size.width,
      request.size.height,
      SDL_WINDOW_RESIZABLE | (request.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, request.minimum.width, request.minimum.height);
  set_icon(window);
  if (request.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  return std::unique_ptr<Window>(new Window(window, request.style, events, signals));
}

Window::Window(SDL_Window* window, const realtime::PictureStyle& style,
               realtime::WindowEvents& events, const StopSignals* signals)
    : window_(window),
      events_(events),
      signals_(signals),
      surface_(window, style),
      display_(window),
      pads_(std::in_place) {}

Window::~Window() {
  pads_.reset();
  SDL_DestroyWindow(window_);
}

void Window::show(const picture::IndexedScreen& frame) {
  surface_.show(frame);
}

void Window::set_title(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void Window::set_style(const realtime::PictureStyle& style) {
  surface_.set_style(style);
}

void Window::toggle_fullscreen() {
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  show_pointer();
  surface_.invalidate();
}

void Window::want_pointer(bool wanted) {
  pointer_wanted_ = wanted;
  show_pointer();
}

void Window::show_pointer() {
  SDL_ShowCursor(fullscreen() && !pointer_wanted_ ? SDL_DISABLE : SDL_ENABLE);
}

void Window::pointer(int x, int y, bool click) {
  if (const auto at = surface_.layout().picture_point(x, y)) events_.pointer(*at, click);
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

std::optional<realtime::WindowSize> Window::windowed_size() const {
  // In full screen SDL tells only the screen's size.
  if (fullscreen()) return std::nullopt;
  realtime::WindowSize size;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  return size;
}

void Window::take_events() {
  // Looked for once: SDL_PollEvent would look at the display and the devices again for each
  // event it gives.
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
  if (signals_ != nullptr && signals_->requested()) events_.close_asked();
}

void Window::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      events_.close_asked();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (const auto key = key_event_of(event.key)) events_.key(*key);
      break;
    case SDL_MOUSEMOTION:
      pointer(event.motion.x, event.motion.y, false);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) pointer(event.button.x, event.button.y, true);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      pads_->handle(event, events_);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          events_.focus_changed(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // A window manager may give the keyboard back to a minimised window without saying
          // that it is restored.
          events_.minimised_changed(false);
          events_.focus_changed(true);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          events_.minimised_changed(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          events_.minimised_changed(false);
          surface_.redraw();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
          surface_.redraw();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void Window::wait_for_events(std::optional<std::uint64_t> timeout_ns) {
  // With a pad open SDL's own wait looks at the devices every millisecond, which costs more
  // than the rest of the game together; the pads are looked at every 10 ms instead, as SDL
  // takes in the window's events: well within the tick that the game reads them in.
  const bool pads = pads_->count() != 0;
  if (pads) {
    timeout_ns = std::min(timeout_ns.value_or(pad_poll_interval_ns), pad_poll_interval_ns);
  }
  if (display_.waits()) {
    // What was asked of the server is sent, and events already read from the connection (as
    // a picture's sending reads its reply) are taken first; then the wait is on the
    // connection itself, woken at once by the window's events and at the deadline to the
    // nanosecond, where SDL's wakes by whole milliseconds and a deadline between two would
    // take a second wake. Events were taken in just before, so SDL need not look again.
    bool queued = false;
    if (!display_.flush_and_check(queued)) {
      SDL_PumpEvents();
      queued = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
    }
    if (queued || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return;
    display_.wait(timeout_ns, signals_ != nullptr ? signals_->descriptor() : -1);
    return;
  }
  if (pads) {
    sleep_exactly(*timeout_ns);
    return;
  }
  SDL_Event event;
  if (!timeout_ns) {
    if (SDL_WaitEvent(&event) != 0) handle(event);
    return;
  }
  if (*timeout_ns >= ns_per_ms) {
    // Wakes at once for any event of the window, or at the last whole ms before the deadline.
    if (SDL_WaitEventTimeout(&event, static_cast<int>(*timeout_ns / ns_per_ms)) != 0) {
      handle(event);
    }
    return;
  }
  // Less than a ms to go: SDL waits only by whole ms, so the rest is slept exactly.
  sleep_exactly(*timeout_ns);
}

}  // namespace vortelan::sdl
