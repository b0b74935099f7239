#include "machine/graphics.hpp"

#include <initializer_list>

#include "machine/pc.hpp"
#include "machine/static_data.hpp"

namespace vortelan {

namespace {

struct Graphics {
  bool mode_set = false;           // mode 5 is on, so drawing reaches the screen
  std::uint8_t* memory = nullptr;  // B800:0000
  bool start_mode_known = false;
  VideoMode start_mode;
  std::uint8_t colour = 3;
  std::int16_t x = 0;
  std::int16_t y = 0;
};

VORTELAN_STATIC_DATA Graphics graphics;

constexpr int max_x = screen_width - 1;
constexpr int max_y = screen_height - 1;

// The mode that was in use before the program set its own is the one found at the first
// call of any operation here.
void note_start_mode() {
  if (!graphics.start_mode_known) {
    graphics.start_mode = pc().bios_video_mode();
    graphics.start_mode_known = true;
  }
}

std::uint16_t byte_offset(int x, int y) {
  return static_cast<std::uint16_t>((y & 1) * odd_rows_offset + (y >> 1) * bytes_per_row +
                                    (x >> 2));
}

int pixel_shift(int x) {
  return 6 - 2 * (x & 3);
}

// The caller has clipped (x, y) to the screen.
void plot(std::uint8_t* memory, int x, int y) {
  std::uint8_t& byte = memory[byte_offset(x, y)];
  const int shift = pixel_shift(x);
  byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | (graphics.colour << shift));
}

// A run of pixels on one row, clipped. Whole bytes of four pixels are filled at once, which
// is what makes a full redraw of the play screen cheap.
void plot_row(std::uint8_t* memory, int y, int from_x, int to_x) {
  if (y < 0 || y > max_y) return;
  if (from_x < 0) from_x = 0;
  if (to_x > max_x) to_x = max_x;
  int x = from_x;
  for (; x <= to_x && (x & 3) != 0; ++x) plot(memory, x, y);
  const auto four_pixels = static_cast<std::uint8_t>(graphics.colour * 0x55);
  for (; x + 3 <= to_x; x += 4) memory[byte_offset(x, y)] = four_pixels;
  for (; x <= to_x; ++x) plot(memory, x, y);
}

// A run of pixels in one column, clipped.
void plot_column(std::uint8_t* memory, int x, int from_y, int to_y) {
  if (x < 0 || x > max_x) return;
  if (from_y < 0) from_y = 0;
  if (to_y > max_y) to_y = max_y;
  for (int y = from_y; y <= to_y; ++y) plot(memory, x, y);
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {  // b > 0
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::int64_t ceil_div(std::int64_t a, std::int64_t b) {
  return -floor_div(-a, b);
}

// First and last step of a line's minor-axis offsets q(i) = floor((2*minor*i + major) /
// (2*major)) that stay within [low, high]; q rises with i.
void clip_minor(std::int64_t major, std::int64_t minor, std::int64_t low, std::int64_t high,
                std::int64_t& first, std::int64_t& last) {
  if (minor == 0) {
    if (low > 0 || high < 0) last = first - 1;
    return;
  }
  // q(i) >= low  <=>  2*minor*i >= 2*major*low - major
  const std::int64_t from = ceil_div(2 * major * low - major, 2 * minor);
  // q(i) <= high <=>  2*minor*i < 2*major*(high + 1) - major
  const std::int64_t to = ceil_div(2 * major * (high + 1) - major, 2 * minor) - 1;
  if (from > first) first = from;
  if (to < last) last = to;
}

// The pixels of a line are those of the usual midpoint rule along its major axis, taken in
// closed form so that only the visible steps are walked, however far off the screen the line
// runs. The same two points in the same order always give the same pixels.
void draw_line(std::uint8_t* memory, int x0, int y0, int x1, int y1) {
  const int sx = x1 >= x0 ? 1 : -1;
  const int sy = y1 >= y0 ? 1 : -1;
  const std::int64_t dx = sx * (x1 - x0);
  const std::int64_t dy = sy * (y1 - y0);
  const bool x_major = dx >= dy;
  const std::int64_t major = x_major ? dx : dy;
  const std::int64_t minor = x_major ? dy : dx;
  const int major_start = x_major ? x0 : y0;
  const int minor_start = x_major ? y0 : x0;
  const int major_step = x_major ? sx : sy;
  const int minor_step = x_major ? sy : sx;
  const int major_max = x_major ? max_x : max_y;
  const int minor_max = x_major ? max_y : max_x;

  if (major == 0) {
    if (x0 >= 0 && x0 <= max_x && y0 >= 0 && y0 <= max_y) plot(memory, x0, y0);
    return;
  }

  // Steps i = 0..major along the major axis whose major coordinate is on the screen.
  std::int64_t first = 0;
  std::int64_t last = major;
  if (major_step > 0) {
    if (-major_start > first) first = -major_start;
    if (major_max - major_start < last) last = major_max - major_start;
  } else {
    if (major_start - major_max > first) first = major_start - major_max;
    if (major_start < last) last = major_start;
  }
  // ... and whose minor coordinate is on the screen too.
  if (minor_step > 0) {
    clip_minor(major, minor, -minor_start, minor_max - minor_start, first, last);
  } else {
    clip_minor(major, minor, minor_start - minor_max, minor_start, first, last);
  }
  if (first > last) return;

  std::int64_t numerator = 2 * minor * first + major;
  std::int64_t q = numerator / (2 * major);
  std::int64_t error = numerator % (2 * major);
  for (std::int64_t i = first; i <= last; ++i) {
    const int a = static_cast<int>(major_start + major_step * i);
    const int b = static_cast<int>(minor_start + minor_step * q);
    if (x_major) {
      plot(memory, a, b);
    } else {
      plot(memory, b, a);
    }
    error += 2 * minor;
    if (error >= 2 * major) {
      error -= 2 * major;
      ++q;
    }
  }
}

// The row offset v, in half pixels from the centre, of the upper half of the ellipse with
// semi-axes w/2 and h/2 at column offset u (also in half pixels): the lattice value of the
// parity of h nearest to h * sqrt(1 - u^2 / w^2). Every product fits in 64 bits unsigned for
// any box of 16-bit coordinates.
std::uint64_t ellipse_row(std::uint64_t u, std::uint64_t w, std::uint64_t h) {
  if (w == 0) return h;
  const std::uint64_t limit = h * h * (w * w - u * u);
  auto below_curve = [&](std::uint64_t v) { return v * v * w * w <= limit; };
  const std::uint64_t parity = h & 1;
  std::uint64_t low = 0;
  std::uint64_t high = (h - parity) / 2;
  while (low < high) {
    const std::uint64_t mid = (low + high + 1) / 2;
    if (below_curve(parity + 2 * mid)) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  std::uint64_t v = parity + 2 * low;
  if (v + 2 <= h && below_curve(v + 1)) v += 2;
  return v;
}

// One column of the outline, at column offset u from the centre, on one side: the upper and
// the lower run of rows that it covers.
void ellipse_column(std::uint8_t* memory, std::int64_t x, std::int64_t cy2, std::uint64_t u,
                    std::uint64_t w, std::uint64_t h) {
  if (x < 0 || x > max_x) return;
  // The innermost column reaches the top side, the outermost the centre row; every other
  // column runs down to one row above the next column's, which keeps the outline connected.
  const std::uint64_t top = (u == (w & 1)) ? h : ellipse_row(u, w, h);
  std::uint64_t bottom = h & 1;
  if (u + 2 <= w) {
    const std::uint64_t next = ellipse_row(u + 2, w, h);
    bottom = next + 2 <= top ? next + 2 : top;
  }
  const auto row = [&](std::int64_t doubled) { return static_cast<int>(doubled / 2); };
  const std::int64_t t = static_cast<std::int64_t>(top);
  const std::int64_t b = static_cast<std::int64_t>(bottom);
  plot_column(memory, static_cast<int>(x), row(cy2 - t), row(cy2 - b));
  plot_column(memory, static_cast<int>(x), row(cy2 + b), row(cy2 + t));
}

// The ellipse inscribed in a box, both corners included. Coordinates are doubled so that a
// centre between two pixels is exact. The right half is walked column by column from the
// centre outwards and mirrored to the left, and each column is mirrored about the centre row,
// so the outline is symmetric about both centre lines and touches all four sides. Only the
// columns on the screen are walked.
void draw_ellipse_outline(std::uint8_t* memory, int x1, int y1, int x2, int y2) {
  const int left = x1 < x2 ? x1 : x2;
  const int right = x1 < x2 ? x2 : x1;
  const int top = y1 < y2 ? y1 : y2;
  const int bottom = y1 < y2 ? y2 : y1;
  const std::int64_t cx2 = static_cast<std::int64_t>(left) + right;
  const std::int64_t cy2 = static_cast<std::int64_t>(top) + bottom;
  const std::uint64_t w = static_cast<std::uint64_t>(right - left);
  const std::uint64_t h = static_cast<std::uint64_t>(bottom - top);
  const std::int64_t parity = static_cast<std::int64_t>(w & 1);

  // Column offsets u put a pixel at x = (cx2 + u) / 2 on the right and (cx2 - u) / 2 on the
  // left; side = +1 or -1. The u for which that x lies on the screen form one range.
  for (const int side : {1, -1}) {
    std::int64_t from = side > 0 ? -cx2 : cx2 - 2 * max_x;
    std::int64_t to = side > 0 ? 2 * max_x - cx2 : cx2;
    if (from < parity) from = parity;
    if ((from & 1) != parity) ++from;
    if (to > static_cast<std::int64_t>(w)) to = static_cast<std::int64_t>(w);
    for (std::int64_t u = from; u <= to; u += 2) {
      ellipse_column(memory, (cx2 + side * u) / 2, cy2, static_cast<std::uint64_t>(u), w, h);
    }
  }
}

}  // namespace

std::uint8_t pixel_in(const std::uint8_t* memory, int x, int y) {
  return static_cast<std::uint8_t>((memory[byte_offset(x, y)] >> pixel_shift(x)) & 3);
}

void reset_graphics() {
  graphics = Graphics{};
}

std::int16_t set_graphics_mode(std::int16_t mode) {
  note_start_mode();
  if (mode == previous_video_mode) {
    pc().bios_set_video_mode(graphics.start_mode);
    graphics.mode_set = false;
    return 1;
  }
  if (mode != graphics_mode) return 0;
  pc().bios_set_video_mode(VideoMode{5, 25});
  // A monochrome adapter has no mode 5 and stays as it was; nothing is drawn from now on.
  if (pc().bios_video_mode().number != 5) return 0;
  graphics.mode_set = true;
  graphics.memory = pc().video_memory();
  graphics.colour = 3;
  graphics.x = 0;
  graphics.y = 0;
  return 1;
}

void clear_screen() {
  note_start_mode();
  if (!graphics.mode_set) {
    // Setting the mode again is how the BIOS blanks a text screen.
    pc().bios_set_video_mode(pc().bios_video_mode());
    return;
  }
  std::uint8_t* memory = graphics.memory;
  for (std::uint16_t i = 0; i < video_memory_size; ++i) memory[i] = 0;
  pc().video_memory_written();
}

void set_colour(std::int16_t colour) {
  note_start_mode();
  graphics.colour = static_cast<std::uint8_t>(colour & 3);
}

void move_to(std::int16_t x, std::int16_t y) {
  note_start_mode();
  graphics.x = x;
  graphics.y = y;
}

void line_to(std::int16_t x, std::int16_t y) {
  note_start_mode();
  if (graphics.mode_set) {
    draw_line(graphics.memory, graphics.x, graphics.y, x, y);
    pc().video_memory_written();
  }
  graphics.x = x;
  graphics.y = y;
}

void draw_rectangle(std::int16_t style, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2) {
  note_start_mode();
  if (!graphics.mode_set) return;
  std::uint8_t* memory = graphics.memory;
  if (style == filled) {
    const int left = x1 < x2 ? x1 : x2;
    const int right = x1 < x2 ? x2 : x1;
    int top = y1 < y2 ? y1 : y2;
    int bottom = y1 < y2 ? y2 : y1;
    if (top < 0) top = 0;
    if (bottom > max_y) bottom = max_y;
    for (int y = top; y <= bottom; ++y) plot_row(memory, y, left, right);
  } else if (style == outline) {
    draw_line(memory, x1, y1, x1, y2);
    draw_line(memory, x1, y2, x2, y2);
    draw_line(memory, x2, y2, x2, y1);
    draw_line(memory, x2, y1, x1, y1);
  }
  pc().video_memory_written();
}

void draw_ellipse(std::int16_t style, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2) {
  note_start_mode();
  if (!graphics.mode_set || style != outline) return;
  draw_ellipse_outline(graphics.memory, x1, y1, x2, y2);
  pc().video_memory_written();
}

void set_pixel(std::int16_t x, std::int16_t y) {
  note_start_mode();
  if (!graphics.mode_set || x < 0 || x > max_x || y < 0 || y > max_y) return;
  plot(graphics.memory, x, y);
  pc().video_memory_written();
}

}  // namespace vortelan
