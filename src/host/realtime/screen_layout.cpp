/*
 * Places the 320x200 picture in a window and maps window pixels back to picture pixels, in
 * whole-number arithmetic that rounds down. The fit functions produce a Layout, whose column and
 * row give the edges of each pixel's block and whose picture_point inverts them. The scale
 * functions go from a screen area to a whole multiple.
 */
#include "host/realtime/screen_layout.hpp"

#include <algorithm>

namespace vortelan::realtime {

namespace {
constexpr int columns = 320;
constexpr int rows = 200;
// The height of a 4:3 picture 320 pixels wide.
constexpr int four_by_three_rows = 240;
// Room left for the window's frame, the panels and some desktop around it.
constexpr int comfortable_percent = 90;
// Window managers put their title bars above the window; the usable area includes them.
constexpr int title_bar_allowance = 40;

int unit_height(Aspect aspect) {
  return aspect == Aspect::four_by_three ? four_by_three_rows : rows;
}
}  // namespace

int Layout::column(int i) const {
  return x + i * width / columns;
}
int Layout::row(int j) const {
  return y + j * height / rows;
}

// The range check also turns away an empty layout before the division. At width 500 column 1
// starts at 1, and dx 1 gives 639 / 500 = 1, where a plain dx * 320 / 500 would give 0.
std::optional<PicturePoint> Layout::picture_point(int window_x, int window_y) const {
  const int dx = window_x - x, dy = window_y - y;
  if (dx < 0 || dy < 0 || dx >= width || dy >= height) return std::nullopt;
  // The last column whose left edge, x + i * width / 320 rounded down, is at or before dx.
  return PicturePoint{((dx + 1) * columns - 1) / width, ((dy + 1) * rows - 1) / height};
}

int picture_width(int scale) {
  return columns * scale;
}
int picture_height(int scale, Aspect aspect) {
  return unit_height(aspect) * scale;
}

Layout fit(int window_width, int window_height, Aspect aspect) {
  Layout layout;
  // A 1000x700 window at 4:3 gives min(3, 2) = 2: a 640x480 picture at 180, 110.
  const int scale = std::min(window_width / columns, window_height / unit_height(aspect));
  if (scale >= 1) {
    layout.width = picture_width(scale);
    layout.height = picture_height(scale, aspect);
  } else {
    layout.width =
        std::max(1, std::min(window_width, window_height * columns / unit_height(aspect)));
    layout.height = std::max(1, layout.width * unit_height(aspect) / columns);
  }
  layout.x = std::max(0, (window_width - layout.width) / 2);
  layout.y = std::max(0, (window_height - layout.height) / 2);
  return layout;
}

Layout fit(int window_width, int window_height, const PictureStyle& style) {
  if (style.scaling == Scaling::sharp) return fit(window_width, window_height, style.aspect);
  const int unit = unit_height(style.aspect);
  Layout layout;
  // Here 1000x700 at 4:3 gives 933x699; the floor of 1 keeps a collapsed window from yielding an
  // empty picture.
  layout.width = std::max(1, std::min(window_width, window_height * columns / unit));
  layout.height = std::max(1, std::min(window_height, layout.width * unit / columns));
  layout.x = std::max(0, (window_width - layout.width) / 2);
  layout.y = std::max(0, (window_height - layout.height) / 2);
  return layout;
}

bool scanlines_shown(const PictureStyle& style, const Layout& layout) {
  return style.scanlines && layout.height >= 2 * rows;
}

int largest_fitting_scale(int usable_width, int usable_height, Aspect aspect) {
  return std::max(1, std::min(usable_width / columns,
                              (usable_height - title_bar_allowance) / unit_height(aspect)));
}

int comfortable_scale(int usable_width, int usable_height, Aspect aspect) {
  // On 1366x768 at 4:3 this gives min(3, 2) = 2, where largest_fitting_scale gives 3.
  const int width = usable_width * comfortable_percent / 100;
  const int height = usable_height * comfortable_percent / 100;
  return std::max(1, std::min(width / columns, height / unit_height(aspect)));
}

}  // namespace vortelan::realtime
