/*
 * Draws through the graphics routines and reads the result back from a TestPc, as the set of
 * pixels that are not black or as raw video memory. The expected shapes come from a plain line
 * stepper, from pixel counts worked out by hand, or from rules of form such as symmetry. The
 * drawing calls take no PC, so one must be started before them. Position, colour and picture carry
 * over between calls, so cases within a test are parted by clear_screen.
 */
#include "machine/graphics.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "support/test_pc.hpp"

namespace vortelan {
namespace {

using testing::TestPc;
using Pixels = std::set<std::pair<int, int>>;

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.start_up();
    ASSERT_EQ(set_graphics_mode(graphics_mode), 1);
  }

  Pixels lit() const {
    Pixels p;
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        if (pc.pixel(x, y) != 0) p.insert({x, y});
      }
    }
    return p;
  }

  TestPc pc;
};

// The pixels of the line as plain midpoint stepping gives them over its whole length, kept
// where they fall on the screen.
Pixels reference_line(int x0, int y0, int x1, int y1) {
  Pixels p;
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  const int sx = x1 >= x0 ? 1 : -1;
  const int sy = y1 >= y0 ? 1 : -1;
  const int major = dx >= dy ? dx : dy;
  const int minor = dx >= dy ? dy : dx;
  // Counts in units of 1/(2 * major) pixel and starts at one half, so a tie steps away from the
  // start point. From (0,0) to (2,1), major is 2 and minor 1: error reaches 4 after the first
  // pixel and m becomes 1, giving (0,0), (1,1), (2,1).
  int error = major;  // 2 * major * (1/2)
  int m = 0;
  for (int i = 0; i <= major; ++i) {
    const int x = dx >= dy ? x0 + sx * i : x0 + sx * m;
    const int y = dx >= dy ? y0 + sy * m : y0 + sy * i;
    if (x >= 0 && x < 320 && y >= 0 && y < 200) p.insert({x, y});
    error += 2 * minor;
    if (error >= 2 * major) {
      error -= 2 * major;
      ++m;
    }
  }
  return p;
}

TEST_F(GraphicsTest, ModeFiveStartsBlankInColourThreeAtTheOrigin) {
  EXPECT_EQ(pc.video_mode().number, 5);
  EXPECT_TRUE(lit().empty());
  line_to(2, 0);
  EXPECT_EQ(lit(), (Pixels{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(pc.pixel(0, 0), 3);
}

TEST_F(GraphicsTest, VideoMemoryHasTheLayoutOfModeFive) {
  set_pixel(0, 0);
  set_pixel(3, 1);
  set_pixel(319, 199);
  set_colour(1);
  set_pixel(5, 2);
  const std::uint8_t* m = pc.screen();
  // Four pixels share a byte, the leftmost in the top two bits; even rows start at 0, odd rows at
  // 0x2000, 80 bytes each. Pixel (5, 2) is in byte 80 + 5 / 4 = 81, second pair of bits, so colour
  // 1 gives 0x10.
  EXPECT_EQ(m[0], 0xC0);
  EXPECT_EQ(m[0x2000], 0x03);
  EXPECT_EQ(m[0x2000 + 99 * 80 + 79], 0x03);
  EXPECT_EQ(m[80 + 1], 0x10);
}

TEST_F(GraphicsTest, ColourIsTakenModuloFourAndKeptByClear) {
  set_colour(6);  // 6 AND 3 = 2
  move_to(7, 7);
  // The position is set before clearing and used after it: had clearing sent it back to the
  // origin, the line would light more than one pixel.
  clear_screen();
  line_to(7, 7);
  EXPECT_EQ(pc.pixel(7, 7), 2);
  EXPECT_EQ(lit().size(), 1u);
}

TEST_F(GraphicsTest, ClippedLinesSetTheSamePixelsAsTheWholeLine) {
  std::srand(7);
  for (int n = 0; n < 3000; ++n) {
    // The second half reaches from -19840 to 20159 in x, each end still within 16 bits, while the
    // distance between two ends may go beyond 32767.
    const int range = n < 1500 ? 700 : 20000;
    auto coordinate = [&](int centre) { return centre + std::rand() % (2 * range) - range; };
    const int x0 = coordinate(160), y0 = coordinate(100), x1 = coordinate(160),
              y1 = coordinate(100);
    clear_screen();
    move_to(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0));
    line_to(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1));
    ASSERT_EQ(lit(), reference_line(x0, y0, x1, y1))
        << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
  }
}

TEST_F(GraphicsTest, LinesAtTheLimitsOfSixteenBits) {
  move_to(-32768, -32768);
  // Both differences are 65535, more than a signed 16-bit value holds. With equal steps x stays
  // equal to y, so (0, 0) to (199, 199) show.
  line_to(32767, 32767);  // the diagonal through the origin
  Pixels diagonal;
  for (int i = 0; i < 200; ++i) diagonal.insert({i, i});
  EXPECT_EQ(lit(), diagonal);
  clear_screen();
  move_to(-32768, 200);
  line_to(32767, 200);
  move_to(32767, -32768);
  line_to(32767, 32767);
  EXPECT_TRUE(lit().empty());
}

TEST_F(GraphicsTest, ALineDrawnAgainInBlackIsGone) {
  move_to(140, 80);
  line_to(184, 75);
  move_to(140, 80);
  line_to(160, 45);
  set_colour(0);
  move_to(140, 80);
  line_to(184, 75);
  set_colour(3);
  // What is left is the other line, less the pixels the two share.
  Pixels other = reference_line(140, 80, 160, 45);
  for (const auto& p : reference_line(140, 80, 184, 75)) other.erase(p);
  EXPECT_EQ(lit(), other);
}

TEST_F(GraphicsTest, RectanglesWithCornersInEitherOrder) {
  draw_rectangle(filled, 20, 30, 10, 25);
  const Pixels filled_box = lit();
  EXPECT_EQ(filled_box.size(), 11u * 6u);
  clear_screen();
  draw_rectangle(filled, 10, 25, 20, 30);
  EXPECT_EQ(lit(), filled_box);

  clear_screen();
  draw_rectangle(outline, 36, 132, 10, 30);
  const Pixels box = lit();
  // Two full rows of 27 pixels, and two sides of 103 rows less the corners already counted, 101
  // each.
  EXPECT_EQ(box.size(), 2u * 27u + 2u * 101u);
  EXPECT_TRUE(box.count({10, 30}) && box.count({36, 132}) && box.count({10, 132}));
  EXPECT_FALSE(box.count({11, 31}));
}

TEST_F(GraphicsTest, RectanglesReachingPastTheEdges) {
  draw_rectangle(filled, -100, -100, 10, 10);
  EXPECT_EQ(lit().size(), 121u);
  draw_rectangle(filled, -32768, -32768, 32767, 32767);
  EXPECT_EQ(lit().size(), 320u * 200u);
  clear_screen();
  draw_rectangle(outline, -5, -5, 400, 300);  // every side off the screen
  EXPECT_TRUE(lit().empty());
  draw_rectangle(outline, -5, 0, 400, 199);
  // Rows 0 and 199 show across all 320 columns, while the sides at -5 and 400 are cut off rather
  // than moved to the screen's edge.
  EXPECT_EQ(lit().size(), 640u);
}

// Flood fills from the first pixel through its neighbours, diagonal ones included; the set is in
// one piece if the fill reaches as many pixels as it holds.
bool eight_connected(const Pixels& pixels) {
  if (pixels.empty()) return true;
  Pixels seen;
  std::vector<std::pair<int, int>> todo = {*pixels.begin()};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    // Dropping pixels already seen ends the search: each lit pixel puts its neighbours, and itself
    // again, on the list just once.
    if (!pixels.count({x, y}) || !seen.insert({x, y}).second) continue;
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) todo.push_back({x + dx, y + dy});
    }
  }
  return seen.size() == pixels.size();
}

TEST_F(GraphicsTest, EllipsesAreSymmetricConnectedAndTouchEverySide) {
  const std::vector<std::tuple<int, int, int, int>> boxes = {
      {136, 8, 184, 56}, {155, 40, 165, 45},   {0, 0, 319, 199},  {50, 50, 50, 50},
      {50, 50, 51, 51},  {50, 50, 50, 90},     {50, 50, 90, 50},  {50, 50, 52, 150},
      {10, 60, 300, 62}, {100, 100, 103, 106}, {165, 45, 155, 40}};
  for (const auto& [x1, y1, x2, y2] : boxes) {
    clear_screen();
    draw_ellipse(outline, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                 static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2));
    const Pixels p = lit();
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    bool on_left = false, on_right = false, on_top = false, on_bottom = false;
    for (const auto& [x, y] : p) {
      EXPECT_TRUE(x >= left && x <= right && y >= top && y <= bottom);
      // Taking the sum of the sides avoids halving, so even widths work too: in the box from 50 to
      // 51, 101 - 50 = 51.
      EXPECT_TRUE(p.count({left + right - x, y})) << "mirror across the vertical centre";
      EXPECT_TRUE(p.count({x, top + bottom - y})) << "mirror across the horizontal centre";
      on_left |= x == left;
      on_right |= x == right;
      on_top |= y == top;
      on_bottom |= y == bottom;
    }
    // An ellipse that drew nothing would pass the loop above, and eight_connected as well, which
    // takes the empty set as connected; these flags catch it.
    EXPECT_TRUE(on_left && on_right && on_top && on_bottom)
        << "box (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
    EXPECT_TRUE(eight_connected(p));
  }
}

TEST_F(GraphicsTest, EllipsesClipAndTinyBoxes) {
  draw_ellipse(outline, 50, 50, 50, 50);
  EXPECT_EQ(lit(), (Pixels{{50, 50}}));
  clear_screen();
  draw_ellipse(outline, 50, 50, 51, 51);
  EXPECT_EQ(lit(), (Pixels{{50, 50}, {51, 50}, {50, 51}, {51, 51}}));

  // Partly off the screen: the visible part of the same ellipse moved on.
  clear_screen();
  draw_ellipse(outline, 100, 100, 180, 140);
  Pixels shifted;
  for (const auto& [x, y] : lit()) {
    // Moving the box (100,100)-(180,140) by (-140,-120) gives (-40,-20)-(40,20), of which the
    // lower right quarter is on the screen.
    if (x - 140 >= 0 && y - 120 >= 0) shifted.insert({x - 140, y - 120});
  }
  clear_screen();
  draw_ellipse(outline, -40, -20, 40, 20);
  EXPECT_EQ(lit(), shifted);

  clear_screen();
  draw_ellipse(outline, -32768, -32768, 32767, 32767);
  draw_ellipse(outline, 30000, 30000, 32767, 32767);
  EXPECT_TRUE(lit().empty());
}

TEST_F(GraphicsTest, PixelsOffTheScreenAreDropped) {
  for (auto [x, y] : std::vector<std::pair<int, int>>{
           {-1, 0}, {320, 0}, {0, -1}, {0, 200}, {-32768, -32768}, {32767, 32767}}) {
    set_pixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  }
  EXPECT_TRUE(lit().empty());
}

TEST_F(GraphicsTest, APixelRowSetsWhatItsPixelsOneByOneWould) {
  // Over a background of another colour, in each pixel's place in its byte, across both
  // edges, in both halves of video memory and off the screen.
  const std::vector<int> xs = {-32768, -9, -8,  -7,  -5,  -1,  0,   1,   2,   3,    4,
                               5,      77, 311, 312, 313, 315, 316, 319, 320, 32760};
  const std::vector<int> ys = {-1, 0, 1, 98, 199, 200};
  const std::vector<std::uint8_t> rows = {0x00, 0xFF, 0x80, 0x01, 0x81, 0x5A, 0x3C, 0xC3};
  // Colour 2 over colour 1 shows whether the old bits are cleared: merely OR-ing the new ones in
  // would give 3.
  auto background = [] {
    set_colour(1);
    draw_rectangle(filled, 0, 0, 319, 199);
    set_colour(2);
  };
  for (int y : ys) {
    for (int x : xs) {
      for (std::uint8_t row : rows) {
        background();
        for (int b = 0; b < 8; ++b) {
          if ((row & (0x80 >> b)) != 0) {
            set_pixel(static_cast<std::int16_t>(x + b), static_cast<std::int16_t>(y));
          }
        }
        const std::vector<std::uint8_t> want(pc.screen(), pc.screen() + video_memory_size);
        background();
        const std::vector<std::uint8_t> before(pc.screen(), pc.screen() + video_memory_size);
        // Takes away the change reported for the background, so that the answer below is about
        // set_pixel_row alone.
        pc.take_screen_change();
        set_pixel_row(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), row);
        ASSERT_EQ(std::vector<std::uint8_t>(pc.screen(), pc.screen() + video_memory_size), want)
            << "x " << x << ", y " << y << ", row " << int{row};
        // The PC hears of it only when a pixel was drawn, as with set_pixel.
        EXPECT_EQ(pc.take_screen_change(), want != before)
            << "x " << x << ", y " << y << ", row " << int{row};
      }
    }
  }
}

TEST_F(GraphicsTest, ABatchTellsThePcOnceAsTheLastOneEnds) {
  pc.take_screen_change();
  set_pixel(1, 1);
  EXPECT_TRUE(pc.take_screen_change()) << "outside a batch, each drawing tells the PC";
  {
    const PixelBatch outer;
    set_pixel(2, 2);
    {
      const PixelBatch inner;
      draw_rectangle(filled, 10, 10, 20, 20);
    }
    line_to(30, 30);
    // The inner batch has ended by now, but the outer one still holds the news back.
    EXPECT_FALSE(pc.take_screen_change());
  }
  EXPECT_TRUE(pc.take_screen_change());
  EXPECT_EQ(pc.pixel(2, 2), 3);
  EXPECT_EQ(pc.pixel(15, 15), 3);
  {
    const PixelBatch nothing_drawn;
    set_pixel(-1, 5);
  }
  EXPECT_FALSE(pc.take_screen_change()) << "a batch that drew nothing changed nothing";
  set_pixel(3, 3);
  EXPECT_TRUE(pc.take_screen_change()) << "a batch that ended leaves drawing as it was";
}

TEST(GraphicsModeTest, BackToTheModeFoundAtTheFirstCall) {
  TestPc pc;
  pc.start_up();
  ASSERT_EQ(set_graphics_mode(graphics_mode), 1);
  set_pixel(1, 1);
  ASSERT_EQ(set_graphics_mode(previous_video_mode), 1);
  // start_up leaves no entry in this list; the two are the switch to mode 5 and the return.
  ASSERT_EQ(pc.video_modes.size(), 2u);
  EXPECT_EQ(pc.video_modes[0].number, 5);
  EXPECT_EQ(pc.video_modes[1], model::text_mode);
  EXPECT_EQ(pc.pixel(1, 1), 0);
}

TEST(GraphicsModeTest, WithoutAColourAdapterNothingIsDrawn) {
  TestPc pc;
  pc.remove_colour_adapter();
  pc.start_up();
  EXPECT_EQ(set_graphics_mode(graphics_mode), 0);
  EXPECT_EQ(pc.video_mode(), model::text_mode);
  draw_rectangle(filled, 0, 0, 319, 199);
  set_pixel(5, 5);
  set_pixel_row(8, 8, 0xFF);
  // Reads both halves of video memory byte by byte rather than asking for pixels, so a stray byte
  // between the rows' areas would show too.
  for (int i = 0; i < 0x4000; ++i) ASSERT_EQ(pc.screen()[i], 0);
}

}  // namespace
}  // namespace vortelan
