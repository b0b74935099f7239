#pragma once

namespace vortelan::sdl {

// Keeps what libraries write on the standard error to themselves while it lives. Finding no
// sound device or display, the libraries under SDL (ALSA's, Wayland's) tell of each thing they
// tried, where the player needs the one line that the program writes itself.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace vortelan::sdl
