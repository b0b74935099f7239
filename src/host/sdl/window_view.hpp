#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "host/realtime/screen_layout.hpp"

namespace vortelan::realtime {

// The game's screen in a window, drawn straight into the window's own surface with every
// pixel a solid block, so nothing on the way can smooth it. Only the rows that changed since
// the last showing are drawn and sent, which keeps showing cheap however often the game draws.
class WindowView {
 public:
  WindowView(SDL_Window* window, Aspect aspect);

  // Shows the screen as it now stands; with graphics_mode false the screen is black.
  void show(const std::uint8_t* video_memory, bool graphics_mode);
  // The window changed size or lost its picture: the next show draws all of it.
  void invalidate() { full_redraw_ = true; }
  void toggle_fullscreen();
  SDL_Window* window() const { return window_; }
  void set_title(const char* title) { SDL_SetWindowTitle(window_, title); }
  bool fullscreen() const;

 private:
  void draw_rows(SDL_Surface* surface, const std::uint8_t* memory, int from, int to);

  SDL_Window* window_;
  Aspect aspect_;
  Layout layout_;
  int surface_width_ = -1;
  int surface_height_ = -1;
  bool full_redraw_ = true;
  std::array<std::uint8_t, 0x4000> shown_{};
  std::uint32_t mapped_[4] = {};
  std::vector<SDL_Rect> rects_;
};

}  // namespace vortelan::realtime
