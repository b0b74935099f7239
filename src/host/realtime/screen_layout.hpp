#pragma once

#include <cstdint>
#include <optional>

#include "host/model/model_pc.hpp"

namespace vortelan::realtime {

// How the 320x200 picture is shown: as on the monitors of the time, where it filled a 4:3
// screen and each pixel stood 1.2 times as tall as wide, or with square pixels.
enum class Aspect { four_by_three, square };

// How large the picture is in its window: the largest whole multiple of it, so that every
// pixel is as wide as the next, or as large as the window takes at its shape.
enum class Scaling { sharp, fill };

// How the picture looks in its window: its shape, its size, and whether every other screen row
// is darkened, as on a cathode-ray tube's screen.
struct PictureStyle {
  Aspect aspect = Aspect::four_by_three;
  Scaling scaling = Scaling::sharp;
  bool scanlines = false;

  bool operator==(const PictureStyle&) const = default;
};

// A pixel of the 320x200 picture.
struct PicturePoint {
  int x = 0;
  int y = 0;

  bool operator==(const PicturePoint&) const = default;
};

// Where the picture goes in a window: a rectangle, with the game's pixel column i covering
// window columns column(i) to column(i + 1) - 1 and its row j covering rows row(j) to
// row(j + 1) - 1. Every pixel is a solid block of whole window pixels, so the picture is sharp
// at any size; where a whole multiple of the picture fits, every column is equally wide (and
// with square pixels every row equally tall).
struct Layout {
  int x = 0, y = 0, width = 0, height = 0;
  int column(int i) const;
  int row(int j) const;
  // The picture's pixel that the window's pixel shows; nothing outside the picture.
  std::optional<PicturePoint> picture_point(int window_x, int window_y) const;
};

// The picture's size at a whole scale.
int picture_width(int scale);
int picture_height(int scale, Aspect aspect);

// The largest picture a window of the size shows, centred, with borders where the shapes
// differ: the largest whole multiple that fits, or, in a window smaller than one, the picture
// shrunk to fit.
Layout fit(int window_width, int window_height, Aspect aspect);
// The picture in a window as the style has it: as above when sharp; filling the window at its
// shape, centred, when not.
Layout fit(int window_width, int window_height, const PictureStyle& style);

// Scanlines darken every other screen row of the picture, from its top row's second, once the
// picture is at least twice its own height: smaller, they would hide its rows.
bool scanlines_shown(const PictureStyle& style, const Layout& layout);
inline bool darkened_row(const Layout& layout, int window_row) {
  return (window_row - layout.y) % 2 == 1;
}
// The colours of mode 5 on a darkened row: each at half its brightness.
inline constexpr model::Rgb scanline_colours[4] = {
    {0x00, 0x00, 0x00}, {0x2A, 0x80, 0x80}, {0x80, 0x2A, 0x80}, {0x80, 0x80, 0x80}};

// The largest whole scale whose window, with room for a title bar above it, fits in a usable
// screen area; 1 at least.
int largest_fitting_scale(int usable_width, int usable_height, Aspect aspect);

// The largest whole scale whose window stays comfortably within a usable screen area; 1 at
// least.
int comfortable_scale(int usable_width, int usable_height, Aspect aspect);

}  // namespace vortelan::realtime
