#include "machine/graphics.hpp"

#include <array>

#include "machine/pc.hpp"
#include "machine/static_data.hpp"

namespace vortelan {

namespace {

struct Graphics {
  bool mode_set = false;           // mode 5 is on, so drawing reaches the screen
  std::uint8_t* memory = nullptr;  // B800:0000
  bool start_mode_known = false;
  VideoMode start_mode;
  std::uint8_t colour_bits = 0xFF;  // the current colour in each of a byte's four pixels
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint8_t open_batches = 0;
  bool written_in_batch = false;
};

VORTELAN_STATIC_DATA Graphics graphics;

constexpr int max_x = screen_width - 1;
constexpr int max_y = screen_height - 1;

std::uint8_t colour_bits(std::int16_t colour) {
  return static_cast<std::uint8_t>((colour & 3) * 0x55);
}

// The mode that was in use before the program set its own is the one found at the first
// call of any operation here. Every operation asks, so the question is kept small and the
// answer out of its way.
[[gnu::noinline]] void find_start_mode() {
  graphics.start_mode = pc().bios_video_mode();
  graphics.start_mode_known = true;
}

void note_start_mode() {
  if (!graphics.start_mode_known) [[unlikely]]
    find_start_mode();
}

void note_written() {
  if (graphics.open_batches != 0) {
    graphics.written_in_batch = true;
  } else {
    pc().video_memory_written();
  }
}

// Where each row starts: the even rows from offset 0, the odd rows from 0x2000.
constexpr auto row_offsets = [] {
  std::array<std::uint16_t, screen_height> offsets{};
  for (int y = 0; y < screen_height; ++y) {
    offsets[y] = static_cast<std::uint16_t>((y & 1) * odd_rows_offset + (y >> 1) * bytes_per_row);
  }
  return offsets;
}();

// (x, y) is on the screen.
inline std::uint16_t byte_offset(int x, int y) {
  return static_cast<std::uint16_t>(row_offsets[y] + (x >> 2));
}

int pixel_shift(int x) {
  return 6 - 2 * (x & 3);
}

// The two bits of pixel x in its byte.
inline std::uint8_t pixel_mask(int x) {
  return static_cast<std::uint8_t>(0xC0 >> 2 * (x & 3));
}

// Sets the pixels of a byte that the mask selects to the colour.
inline void paint(std::uint8_t& byte, std::uint8_t mask, std::uint8_t colour) {
  byte = static_cast<std::uint8_t>((byte & ~mask) | (colour & mask));
}

// ... to the current colour. A loop over many bytes takes the colour once beforehand, as each
// byte written might, for all the compiler knows, have changed the library's state.
inline void paint(std::uint8_t& byte, std::uint8_t mask) {
  paint(byte, mask, graphics.colour_bits);
}

// The caller has clipped (x, y) to the screen.
inline void plot(std::uint8_t* memory, int x, int y) {
  paint(memory[byte_offset(x, y)], pixel_mask(x));
}

// The pixels from one column to another of a row, clipped to the screen: the bytes of the row
// that they cover, and the pixels they take of the first and the last.
struct RowSpan {
  int first = 0;
  int last = -1;
  std::uint8_t of_first = 0;
  std::uint8_t of_last = 0;
};

RowSpan row_span(int from_x, int to_x) {
  if (from_x < 0) from_x = 0;
  if (to_x > max_x) to_x = max_x;
  if (from_x > to_x) return {};
  return {from_x >> 2, to_x >> 2, static_cast<std::uint8_t>(0xFF >> 2 * (from_x & 3)),
          static_cast<std::uint8_t>(0xFF << 2 * (3 - (to_x & 3)))};
}

// The bytes between the span's ends are filled whole, and each end's byte is painted once for
// all its pixels, which is what makes a full redraw of the play screen cheap.
void paint_span(std::uint8_t* row, const RowSpan& span) {
  if (span.first > span.last) return;
  if (span.first == span.last) {
    paint(row[span.first], span.of_first & span.of_last);
    return;
  }
  // Both ends are read before the bytes between them are filled: a library's fill of a few
  // bytes may store more widely than it fills, and a read of the last byte after it would
  // wait for that store to finish.
  paint(row[span.first], span.of_first);
  paint(row[span.last], span.of_last);
  for (int b = span.first + 1; b < span.last; ++b) row[b] = graphics.colour_bits;
}

// A run of pixels on one row, clipped.
void plot_row(std::uint8_t* memory, int y, int from_x, int to_x) {
  if (y < 0 || y > max_y) return;
  paint_span(memory + byte_offset(0, y), row_span(from_x, to_x));
}

// A run of pixels in one column, clipped.
void plot_column(std::uint8_t* memory, int x, int from_y, int to_y) {
  if (x < 0 || x > max_x) return;
  if (from_y < 0) from_y = 0;
  if (to_y > max_y) to_y = max_y;
  const std::uint8_t mask = pixel_mask(x);
  const std::uint8_t colour = graphics.colour_bits;
  std::uint8_t* const column = memory + (x >> 2);
  for (int y = from_y; y <= to_y; ++y) paint(column[row_offsets[y]], mask, colour);
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {  // b > 0
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::int64_t ceil_div(std::int64_t a, std::int64_t b) {
  return -floor_div(-a, b);
}

// First and last step of a line's minor-axis offsets q(i) = floor((2*minor*i + major) /
// (2*major)) that stay within [low, high]; q rises with i, as minor > 0.
void clip_minor(std::int64_t major, std::int64_t minor, std::int64_t low, std::int64_t high,
                std::int64_t& first, std::int64_t& last) {
  // q(i) >= low  <=>  2*minor*i >= 2*major*low - major
  const std::int64_t from = ceil_div(2 * major * low - major, 2 * minor);
  // q(i) <= high <=>  2*minor*i < 2*major*(high + 1) - major
  const std::int64_t to = ceil_div(2 * major * (high + 1) - major, 2 * minor) - 1;
  if (from > first) first = from;
  if (to < last) last = to;
}

// A line's visible steps: (a, b) is the first pixel along its major and minor axes.
struct Walk {
  int a, b, a_step, b_step;
  int error, twice_minor, twice_major;
  int steps;
};

// What changes only with the minor coordinate (the row's start along the rows, the byte and
// the pixel's bits in it along the columns) is worked out again only when it steps.
template <bool x_major>
void walk_line(std::uint8_t* memory, Walk w) {
  const std::uint8_t colour = graphics.colour_bits;
  const auto at_minor = [&] {
    if constexpr (x_major) {
      return memory + row_offsets[w.b];
    } else {
      return memory + (w.b >> 2);
    }
  };
  std::uint8_t* minor_base = at_minor();
  std::uint8_t minor_mask = x_major ? 0 : pixel_mask(w.b);
  // Only the visible steps are taken: past the last one the minor coordinate may be off the
  // screen, so nothing is worked out from it.
  for (;;) {
    if constexpr (x_major) {
      paint(minor_base[w.a >> 2], pixel_mask(w.a), colour);
    } else {
      paint(minor_base[row_offsets[w.a]], minor_mask, colour);
    }
    if (--w.steps == 0) return;
    w.a += w.a_step;
    w.error += w.twice_minor;
    if (w.error >= w.twice_major) {
      w.error -= w.twice_major;
      w.b += w.b_step;
      minor_base = at_minor();
      if constexpr (!x_major) minor_mask = pixel_mask(w.b);
    }
  }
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

  // A line along a row or a column is a run of its pixels.
  if (minor == 0) {
    if (x_major) {
      plot_row(memory, y0, x0 < x1 ? x0 : x1, x0 < x1 ? x1 : x0);
    } else {
      plot_column(memory, x0, y0 < y1 ? y0 : y1, y0 < y1 ? y1 : y0);
    }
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

  // From the first visible step on, the offsets follow by adding: the error term, below
  // 2 * major, and the coordinates, all on the screen, fit an int.
  const std::int64_t numerator = 2 * minor * first + major;
  Walk walk;
  walk.a = static_cast<int>(major_start + major_step * first);
  walk.b = static_cast<int>(minor_start + minor_step * (numerator / (2 * major)));
  walk.a_step = major_step;
  walk.b_step = minor_step;
  walk.error = static_cast<int>(numerator % (2 * major));
  walk.twice_minor = static_cast<int>(2 * minor);
  walk.twice_major = static_cast<int>(2 * major);
  walk.steps = static_cast<int>(last - first + 1);
  if (x_major) {
    walk_line<true>(memory, walk);
  } else {
    walk_line<false>(memory, walk);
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

// One column of the outline at x: the upper and the lower run of rows that it covers, from
// `top` down to `bottom` on either side of the centre row (in half pixels from it).
void ellipse_column(std::uint8_t* memory, std::int64_t x, std::int64_t cy2, std::uint64_t top,
                    std::uint64_t bottom) {
  if (x < 0 || x > max_x) return;
  const auto row = [&](std::int64_t doubled) { return static_cast<int>(doubled / 2); };
  const std::int64_t t = static_cast<std::int64_t>(top);
  const std::int64_t b = static_cast<std::int64_t>(bottom);
  plot_column(memory, static_cast<int>(x), row(cy2 - t), row(cy2 - b));
  plot_column(memory, static_cast<int>(x), row(cy2 + b), row(cy2 + t));
}

// The ellipse inscribed in a box, both corners included. Coordinates are doubled so that a
// centre between two pixels is exact. The columns are walked from the centre outwards, each
// drawn on the right and mirrored to the left, and each is mirrored about the centre row, so
// the outline is symmetric about both centre lines and touches all four sides. Only the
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
  // left; side = +1 or -1. The u for which that x lies on the screen form one range a side.
  struct Side {
    int sign;
    std::int64_t from, to;
  };
  Side sides[2] = {{1, -cx2, 2 * max_x - cx2}, {-1, cx2 - 2 * max_x, cx2}};
  std::int64_t first = static_cast<std::int64_t>(w) + 1;
  std::int64_t last = parity - 1;
  for (Side& side : sides) {
    if (side.from < parity) side.from = parity;
    if ((side.from & 1) != parity) ++side.from;
    if (side.to > static_cast<std::int64_t>(w)) side.to = static_cast<std::int64_t>(w);
    if (side.from > side.to) continue;
    if (side.from < first) first = side.from;
    if (side.to > last) last = side.to;
  }

  // The innermost column reaches the top side, the outermost the centre row; every other
  // column runs down to one row above the next column's, which keeps the outline connected.
  // The next column's row is worked out once, and is that column's top in turn.
  std::uint64_t next = 0;
  for (std::int64_t u = first; u <= last; u += 2) {
    const auto at = static_cast<std::uint64_t>(u);
    const std::uint64_t column_top = u == parity ? h : u == first ? ellipse_row(at, w, h) : next;
    std::uint64_t column_bottom = h & 1;
    if (at + 2 <= w) {
      next = ellipse_row(at + 2, w, h);
      column_bottom = next + 2 <= column_top ? next + 2 : column_top;
    }
    for (const Side& side : sides) {
      if (u < side.from || u > side.to) continue;
      ellipse_column(memory, (cx2 + side.sign * u) / 2, cy2, column_top, column_bottom);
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
  graphics.colour_bits = colour_bits(3);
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
  note_written();
}

void set_colour(std::int16_t colour) {
  note_start_mode();
  graphics.colour_bits = colour_bits(colour);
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
    note_written();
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
    const RowSpan span = row_span(left, right);
    for (int y = top; y <= bottom; ++y) paint_span(memory + byte_offset(0, y), span);
  } else if (style == outline) {
    draw_line(memory, x1, y1, x1, y2);
    draw_line(memory, x1, y2, x2, y2);
    draw_line(memory, x2, y2, x2, y1);
    draw_line(memory, x2, y1, x1, y1);
  }
  note_written();
}

void draw_ellipse(std::int16_t style, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2) {
  note_start_mode();
  if (!graphics.mode_set || style != outline) return;
  draw_ellipse_outline(graphics.memory, x1, y1, x2, y2);
  note_written();
}

void set_pixel(std::int16_t x, std::int16_t y) {
  // The mode is set only after the start mode is known.
  if (!graphics.mode_set) {
    note_start_mode();
    return;
  }
  if (x < 0 || x > max_x || y < 0 || y > max_y) return;
  plot(graphics.memory, x, y);
  note_written();
}

void set_pixel_row(std::int16_t x, std::int16_t y, std::uint8_t bits) {
  if (!graphics.mode_set) {
    note_start_mode();
    return;
  }
  if (bits == 0 || y < 0 || y > max_y) return;
  if (x < 0 || x > max_x - 7) {
    // Partly off the screen (or wholly): pixel by pixel, each clipped.
    bool drawn = false;
    for (int b = 0; b < 8; ++b) {
      const int at = x + b;
      if ((bits & (0x80 >> b)) == 0 || at < 0 || at > max_x) continue;
      plot(graphics.memory, at, y);
      drawn = true;
    }
    if (drawn) note_written();
    return;
  }
  // Each bit doubled into the two bits of its pixel, then placed at the pixel's two bits in the
  // three bytes that the row can touch, each painted once for all its pixels.
  std::uint32_t spread = bits;
  spread = (spread | spread << 4) & 0x0F0F;
  spread = (spread | spread << 2) & 0x3333;
  spread = (spread | spread << 1) & 0x5555;
  const std::uint32_t masks = (spread | spread << 1) << (8 - 2 * (x & 3));
  std::uint8_t* row = graphics.memory + byte_offset(x, y);
  for (int i = 0; i < 3; ++i) {
    const auto mask = static_cast<std::uint8_t>(masks >> (16 - 8 * i));
    if (mask != 0) paint(row[i], mask);
  }
  note_written();
}

PixelBatch::PixelBatch() {
  ++graphics.open_batches;
}

PixelBatch::~PixelBatch() {
  if (--graphics.open_batches == 0 && graphics.written_in_batch) {
    graphics.written_in_batch = false;
    pc().video_memory_written();
  }
}

}  // namespace vortelan
