#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>

namespace vortelan::sdl {

// The window system's connection under a window, for waiting on it directly where SDL's own
// wait would poll, or would wake only by whole milliseconds: readable when the window has
// events to take.
class DisplayConnection {
 public:
  explicit DisplayConnection(SDL_Window* window);

  // Whether there is a connection to wait on.
  bool waits() const { return descriptor_ >= 0; }
  // Sends what was asked of the window system and is still held here, and says whether events
  // came in with it and wait here, where the connection's descriptor no longer tells of them;
  // false when that cannot be known here, so that the caller takes the events in itself.
  bool flush_and_check(bool& queued) const;
  // Returns when the connection or `also` (another descriptor, or -1) has something to read,
  // or once timeout_ns has passed, to the nanosecond; at once (false) when there is no
  // connection to wait on, so that the caller sleeps in its own way.
  bool wait(std::optional<std::uint64_t> timeout_ns, int also = -1) const;

 private:
  int descriptor_ = -1;
  // The display's own calls, found in the library that SDL loaded.
  void* display_ = nullptr;
  int (*flush_)(void*) = nullptr;
  int (*events_queued_)(void*, int) = nullptr;
};

}  // namespace vortelan::sdl
