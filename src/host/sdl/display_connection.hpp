#pragma once

#include <SDL2/SDL.h>

namespace vortelan::sdl {

// The window system's connection under a window, for waiting on it directly where SDL's own
// wait would poll: readable when the window has events to take.
class DisplayConnection {
 public:
  explicit DisplayConnection(SDL_Window* window);

  // Returns when the connection has something to read, or after timeout_ms; at once (false)
  // when there is no connection to wait on, so that the caller sleeps in its own way.
  bool wait(int timeout_ms) const;

 private:
  int descriptor_ = -1;
};

}  // namespace vortelan::sdl
