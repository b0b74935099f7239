#pragma once

namespace vortelan::realtime {

// How the 320x200 picture is shown: as on the monitors of the time, where it filled a 4:3
// screen and each pixel stood 1.2 times as tall as wide, or with square pixels.
enum class Aspect { four_by_three, square };

// Where the picture goes in a window: a rectangle, with the game's pixel column i covering
// window columns column(i) to column(i + 1) - 1 and its row j covering rows row(j) to
// row(j + 1) - 1. Every pixel is a solid block of whole window pixels, so the picture is sharp
// at any size; where a whole multiple of the picture fits, every column is equally wide (and
// with square pixels every row equally tall).
struct Layout {
  int x = 0, y = 0, width = 0, height = 0;
  int column(int i) const;
  int row(int j) const;
};

// The picture's size at a whole scale.
int picture_width(int scale);
int picture_height(int scale, Aspect aspect);

// The largest picture a window of the size shows, centred, with borders where the shapes
// differ: the largest whole multiple that fits, or, in a window smaller than one, the picture
// shrunk to fit.
Layout fit(int window_width, int window_height, Aspect aspect);

// The largest whole scale whose window, with room for a title bar above it, fits in a usable
// screen area; 1 at least.
int largest_fitting_scale(int usable_width, int usable_height, Aspect aspect);

// The largest whole scale whose window stays comfortably within a usable screen area; 1 at
// least.
int comfortable_scale(int usable_width, int usable_height, Aspect aspect);

}  // namespace vortelan::realtime
