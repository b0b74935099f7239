#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "host/picture/screen_pixels.hpp"
#include "host/realtime/screen_layout.hpp"
#include "host/sdl/direct_put.hpp"

namespace vortelan::sdl {

// The picture drawn straight into a window's own surface with every pixel a solid block, so
// nothing on the way can smooth it, in its style. Only the rows that changed since the last
// showing are drawn, and only the columns of them that changed are sent, which keeps showing
// cheap however often the game draws.
class WindowSurface {
 public:
  WindowSurface(SDL_Window* window, const realtime::PictureStyle& style)
      : window_(window), style_(style), direct_(window) {}

  void show(const picture::IndexedScreen& frame);
  // The last picture again, in the new style.
  void set_style(const realtime::PictureStyle& style);
  // Where the picture was last drawn in the window.
  const realtime::Layout& layout() const { return layout_; }
  // The next showing draws the whole window.
  void invalidate() { full_redraw_ = true; }
  // The window changed size or lost its picture: the last one is drawn whole again.
  void redraw();

 private:
  void draw_rows(SDL_Surface* surface, const picture::IndexedScreen& frame, int from, int to);

  SDL_Window* window_;
  realtime::PictureStyle style_;
  DirectPut direct_;
  realtime::Layout layout_;
  bool scanlines_ = false;
  int surface_width_ = -1;
  int surface_height_ = -1;
  bool full_redraw_ = true;
  picture::IndexedScreen shown_{};
  std::uint32_t mapped_[4] = {};
  std::uint32_t darkened_[4] = {};
  std::vector<SDL_Rect> rects_;
};

}  // namespace vortelan::sdl
