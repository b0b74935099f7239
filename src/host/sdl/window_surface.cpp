/*
 * Draws frames of colour numbers into an SDL window's surface and sends the changed parts to the
 * screen. show() does the work: it compares the new frame with shown_, the copy of the last one,
 * unless full_redraw_ says that what is on the surface can't be built upon. set_style() and
 * redraw() both end in show(), which is where the layout, the mapped colours and shown_ are
 * brought up to date. draw_rows() relies on the first two being current.
 */
#include "host/sdl/window_surface.hpp"

#include <algorithm>
#include <cstring>

#include "host/model/model_pc.hpp"

namespace vortelan::sdl {

namespace {

const std::uint8_t* row_of(const picture::IndexedScreen& frame, int y) {
  return frame.data() + static_cast<std::ptrdiff_t>(y) * picture::width;
}

bool row_differs(const picture::IndexedScreen& a, const picture::IndexedScreen& b, int y) {
  return std::memcmp(row_of(a, y), row_of(b, y), picture::width) != 0;
}

// Widens [left, right) to the columns of row y that differ.
void widen_to_changes(const picture::IndexedScreen& a, const picture::IndexedScreen& b, int y,
                      int& left, int& right) {
  const std::uint8_t* p = row_of(a, y);
  const std::uint8_t* q = row_of(b, y);
  // Both scans stop at the bounds found so far, so a row can widen the span but not narrow it.
  // Starting from left = width and right = 0, a row that differs in column 5 alone gives [5, 6).
  int first = 0;
  while (first < left && p[first] == q[first]) ++first;
  int last = picture::width;
  while (last > right && p[last - 1] == q[last - 1]) --last;
  left = std::min(left, first);
  right = std::max(right, last);
}

// Stores one pixel in the surface's pixel size. memcpy keeps the wider stores valid whatever the
// alignment of the address.
void put(std::uint8_t* at, int bytes_per_pixel, std::uint32_t value) {
  switch (bytes_per_pixel) {
    case 4:
      std::memcpy(at, &value, 4);
      break;
    case 2: {
      const auto v = static_cast<std::uint16_t>(value);
      std::memcpy(at, &v, 2);
      break;
    }
    case 3:
      at[0] = static_cast<std::uint8_t>(value);
      at[1] = static_cast<std::uint8_t>(value >> 8);
      at[2] = static_cast<std::uint8_t>(value >> 16);
      break;
    default:
      *at = static_cast<std::uint8_t>(value);
      break;
  }
}

}  // namespace

void WindowSurface::set_style(const realtime::PictureStyle& style) {
  style_ = style;
  // The layout is worked out again at the next showing.
  surface_width_ = -1;
  redraw();
}

void WindowSurface::redraw() {
  full_redraw_ = true;
  // show() takes a reference and assigns to shown_, so it is handed a copy rather than the member
  // itself.
  const picture::IndexedScreen last = shown_;
  show(last);
}

void WindowSurface::show(const picture::IndexedScreen& frame) {
  // SDL replaces this surface when the window is resized, so it is asked for at every showing. If
  // there is none, shown_ and full_redraw_ stay as they were and the next showing catches up.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  // A new style comes through here even at an unchanged size, as set_style() leaves a width of -1,
  // which no surface has.
  if (surface->w != surface_width_ || surface->h != surface_height_) {
    surface_width_ = surface->w;
    surface_height_ = surface->h;
    layout_ = realtime::fit(surface->w, surface->h, style_);
    scanlines_ = realtime::scanlines_shown(style_, layout_);
    full_redraw_ = true;
  }
  if (full_redraw_) {
    for (int i = 0; i < 4; ++i) {
      const model::Rgb& c = model::mode5_colours[i];
      mapped_[i] = SDL_MapRGB(surface->format, c.r, c.g, c.b);
      const model::Rgb& d = realtime::scanline_colours[i];
      darkened_[i] = SDL_MapRGB(surface->format, d.r, d.g, d.b);
    }
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  rects_.clear();
  if (full_redraw_) {
    // The fill covers the whole surface, so the parts outside the picture take colour 0 as well.
    SDL_FillRect(surface, nullptr, mapped_[0]);
    draw_rows(surface, frame, 0, picture::height);
  } else {
    // Neighbouring changed rows are joined into one band: if rows 10 to 12 differ, draw_rows()
    // gets 10 and 13, and the search goes on from 13.
    for (int y = 0; y < picture::height;) {
      if (!row_differs(frame, shown_, y)) {
        ++y;
        continue;
      }
      int left = picture::width;
      int right = 0;
      int end = y;
      while (end < picture::height && row_differs(frame, shown_, end)) {
        widen_to_changes(frame, shown_, end, left, right);
        ++end;
      }
      draw_rows(surface, frame, y, end);
      const int top = layout_.row(y);
      const int x = layout_.column(left);
      // Where the layout gives the changed rows or columns no screen pixels, the rectangle is
      // empty and is left out.
      if (layout_.row(end) > top && layout_.column(right) > x) {
        rects_.push_back(SDL_Rect{x, top, layout_.column(right) - x, layout_.row(end) - top});
      }
      y = end;
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  shown_ = frame;
  if (full_redraw_) {
    SDL_UpdateWindowSurface(window_);
    full_redraw_ = false;
  } else if (!rects_.empty() &&
             !direct_.put(surface, rects_.data(), static_cast<int>(rects_.size()))) {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
}

void WindowSurface::draw_rows(SDL_Surface* surface, const picture::IndexedScreen& frame, int from,
                              int to) {
  const int bytes_per_pixel = surface->format->BytesPerPixel;
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = from; y < to; ++y) {
    const int top = layout_.row(y);
    // A row's block ends where the next one begins, so blocks meet without gaps or overlap.
    const int bottom = layout_.row(y + 1);
    const std::uint8_t* colours = row_of(frame, y);
    const std::size_t span = static_cast<std::size_t>(layout_.width) * bytes_per_pixel;
    const std::ptrdiff_t left = static_cast<std::ptrdiff_t>(layout_.x) * bytes_per_pixel;
    // Each of the pixel's screen rows is drawn once, bright or darkened, and copied after.
    int drawn[2] = {-1, -1};
    for (int r = top; r < bottom; ++r) {
      const bool dark = scanlines_ && realtime::darkened_row(layout_, r);
      std::uint8_t* line = pixels + static_cast<std::ptrdiff_t>(r) * surface->pitch;
      // The index is 0 for bright and 1 for dark. If a row covers screen rows 6 to 8 and 8 alone
      // is dark, 6 is drawn, 7 is copied from 6, and 8 is drawn afresh.
      if (drawn[dark] >= 0) {
        std::memcpy(line + left,
                    pixels + static_cast<std::ptrdiff_t>(drawn[dark]) * surface->pitch + left,
                    span);
        continue;
      }
      const std::uint32_t* values = dark ? darkened_ : mapped_;
      for (int x = 0; x < picture::width; ++x) {
        const std::uint32_t value = values[colours[x] & 3];
        for (int c = layout_.column(x); c < layout_.column(x + 1); ++c) {
          put(line + c * bytes_per_pixel, bytes_per_pixel, value);
        }
      }
      drawn[dark] = r;
    }
  }
}

}  // namespace vortelan::sdl
