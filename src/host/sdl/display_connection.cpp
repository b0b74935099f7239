#include "host/sdl/display_connection.hpp"

#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>
#include <time.h>

namespace vortelan::sdl {

DisplayConnection::DisplayConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    descriptor_ = ConnectionNumber(info.info.x11.display);
    // SDL loads the library itself, and may not have it linked: it is asked for by name, only
    // if it is loaded already.
    if (void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
      flush_ = reinterpret_cast<int (*)(void*)>(dlsym(library, "XFlush"));
      events_queued_ = reinterpret_cast<int (*)(void*, int)>(dlsym(library, "XEventsQueued"));
      if (flush_ != nullptr && events_queued_ != nullptr) display_ = info.info.x11.display;
      // The library stays loaded as long as SDL has it, which outlasts the window.
      dlclose(library);
    }
  }
#else
  (void)window;
#endif
}

bool DisplayConnection::flush_and_check(bool& queued) const {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (display_ == nullptr) return false;
  flush_(display_);
  queued = events_queued_(display_, QueuedAlready) > 0;
  return true;
#else
  (void)queued;
  return false;
#endif
}

bool DisplayConnection::wait(std::optional<std::uint64_t> timeout_ns, int also) const {
  if (descriptor_ < 0) return false;
  pollfd watched[2] = {{descriptor_, POLLIN, 0}, {also, POLLIN, 0}};
  timespec timeout{};
  if (timeout_ns) {
    timeout.tv_sec = static_cast<time_t>(*timeout_ns / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(*timeout_ns % 1'000'000'000);
  }
  ppoll(watched, also >= 0 ? 2 : 1, timeout_ns ? &timeout : nullptr, nullptr);
  return true;
}

}  // namespace vortelan::sdl
