#include "host/sdl/display_connection.hpp"

#include <SDL2/SDL_syswm.h>
#include <poll.h>

namespace vortelan::sdl {

DisplayConnection::DisplayConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    descriptor_ = ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
}

bool DisplayConnection::wait(int timeout_ms) const {
  if (descriptor_ < 0) return false;
  pollfd connection{descriptor_, POLLIN, 0};
  poll(&connection, 1, timeout_ms);
  return true;
}

}  // namespace vortelan::sdl
