#include "host/realtime/screen_layout.hpp"

#include <gtest/gtest.h>

#include <set>

namespace vortelan::realtime {
namespace {

struct Fit {
  int window_width, window_height;
  Aspect aspect;
  Layout expected;  // x, y, width, height
};

class Fits : public ::testing::TestWithParam<Fit> {};

TEST_P(Fits, TheLargestWholeMultipleCentredOrTheWindowShrunkToFit) {
  const Fit& f = GetParam();
  const Layout layout = fit(f.window_width, f.window_height, f.aspect);
  EXPECT_EQ(layout.x, f.expected.x);
  EXPECT_EQ(layout.y, f.expected.y);
  EXPECT_EQ(layout.width, f.expected.width);
  EXPECT_EQ(layout.height, f.expected.height);
}

INSTANTIATE_TEST_SUITE_P(Windows, Fits,
                         ::testing::Values(
                             // Exactly the window opened at a scale.
                             Fit{960, 720, Aspect::four_by_three, {0, 0, 960, 720}},
                             Fit{960, 600, Aspect::square, {0, 0, 960, 600}},
                             // Full screens: the multiple that fits, with borders.
                             Fit{1920, 1080, Aspect::four_by_three, {320, 60, 1280, 960}},
                             Fit{1920, 1080, Aspect::square, {160, 40, 1600, 1000}},
                             Fit{2560, 1440, Aspect::four_by_three, {320, 0, 1920, 1440}},
                             Fit{3840, 2160, Aspect::four_by_three, {480, 0, 2880, 2160}},
                             // A window a little larger than a multiple, tall or wide.
                             Fit{700, 1000, Aspect::four_by_three, {30, 260, 640, 480}},
                             Fit{1000, 250, Aspect::four_by_three, {340, 5, 320, 240}},
                             // Smaller than one multiple: shrunk, keeping the shape.
                             Fit{200, 300, Aspect::four_by_three, {0, 75, 200, 150}},
                             Fit{320, 100, Aspect::square, {80, 0, 160, 100}},
                             Fit{1, 1, Aspect::four_by_three, {0, 0, 1, 1}}));

// Each pixel is a solid block of whole window pixels: at a whole multiple every column is as
// wide as the multiple, every 4:3 row is 1.2 times that on average, and no row is left out.
TEST(Layout, PixelsAreWholeEvenBlocksAtEveryMultiple) {
  for (int scale = 1; scale <= 9; ++scale) {
    for (const Aspect aspect : {Aspect::four_by_three, Aspect::square}) {
      const Layout layout = fit(picture_width(scale), picture_height(scale, aspect), aspect);
      for (int i = 0; i < 320; ++i) ASSERT_EQ(layout.column(i + 1) - layout.column(i), scale);
      std::set<int> heights;
      for (int j = 0; j < 200; ++j) heights.insert(layout.row(j + 1) - layout.row(j));
      EXPECT_EQ(layout.row(200) - layout.row(0), layout.height);
      if (aspect == Aspect::square) {
        EXPECT_EQ(heights, std::set<int>{scale});
      } else {
        // 1.2 times the multiple: the two whole heights around it, never 0.
        const int low = scale * 6 / 5;
        EXPECT_TRUE(heights.size() <= 2 && *heights.begin() >= low && *heights.rbegin() <= low + 1)
            << "scale " << scale;
      }
    }
  }
}

TEST(Layout, ComfortableScaleLeavesRoomOnTheScreen) {
  EXPECT_EQ(comfortable_scale(1920, 1040, Aspect::four_by_three), 3);  // 960x720
  EXPECT_EQ(comfortable_scale(1920, 1040, Aspect::square), 4);         // 1280x800
  EXPECT_EQ(comfortable_scale(2560, 1400, Aspect::four_by_three), 5);
  EXPECT_EQ(comfortable_scale(1280, 1024, Aspect::four_by_three), 3);
  EXPECT_EQ(comfortable_scale(1024, 768, Aspect::four_by_three), 2);
  EXPECT_EQ(comfortable_scale(640, 480, Aspect::four_by_three), 1);
  EXPECT_EQ(comfortable_scale(200, 100, Aspect::four_by_three), 1);
}

TEST(Layout, TheLargestFittingScaleLeavesRoomForATitleBar) {
  // A 1080-line screen with a panel: 5 times 240 rows would put the title bar off the top.
  EXPECT_EQ(largest_fitting_scale(1920, 1050, Aspect::four_by_three), 4);
  EXPECT_EQ(largest_fitting_scale(1920, 1050, Aspect::square), 5);
  EXPECT_EQ(largest_fitting_scale(1920, 1000, Aspect::square), 4);  // 5 x 200 + the title bar
  EXPECT_EQ(largest_fitting_scale(1000, 2000, Aspect::square), 3);  // narrow: the width decides
  EXPECT_EQ(largest_fitting_scale(300, 180, Aspect::four_by_three), 1);
}

// Filling the window, the picture is as large as the window takes at its shape, centred.
TEST(Layout, FillingTheWindowTakesAllItCanAtTheShape) {
  const PictureStyle fill_43{Aspect::four_by_three, Scaling::fill, false};
  const PictureStyle fill_square{Aspect::square, Scaling::fill, false};
  struct Case {
    int width, height;
    PictureStyle style;
    Layout expected;
  };
  const Case cases[] = {
      {1920, 1080, fill_43, {240, 0, 1440, 1080}},
      {1920, 1080, fill_square, {96, 0, 1728, 1080}},
      {1000, 1000, fill_43, {0, 125, 1000, 750}},
      {700, 1000, fill_square, {0, 281, 700, 437}},
      {960, 720, fill_43, {0, 0, 960, 720}},
      // Sharp, it is the whole multiple as before.
      {1920, 1080, PictureStyle{}, {320, 60, 1280, 960}},
  };
  for (const Case& c : cases) {
    const Layout layout = fit(c.width, c.height, c.style);
    EXPECT_EQ(layout.x, c.expected.x) << c.width << "x" << c.height;
    EXPECT_EQ(layout.y, c.expected.y) << c.width << "x" << c.height;
    EXPECT_EQ(layout.width, c.expected.width) << c.width << "x" << c.height;
    EXPECT_EQ(layout.height, c.expected.height) << c.width << "x" << c.height;
  }
}

// Every window pixel of the picture is the picture's pixel whose block it is in, at any size,
// and none outside it is.
TEST(Layout, AWindowsPixelIsThePicturesPixelDrawnThere) {
  for (const Layout layout :
       {fit(1920, 1080, PictureStyle{Aspect::four_by_three, Scaling::fill}),
        fit(1000, 700, PictureStyle{Aspect::square, Scaling::fill}),
        fit(960, 720, Aspect::four_by_three), fit(200, 150, Aspect::square)}) {
    for (int i = 0; i < 320; ++i) {
      for (int c = layout.column(i); c < layout.column(i + 1); ++c) {
        ASSERT_EQ(layout.picture_point(c, layout.y)->x, i) << layout.width;
      }
    }
    for (int j = 0; j < 200; ++j) {
      for (int r = layout.row(j); r < layout.row(j + 1); ++r) {
        ASSERT_EQ(layout.picture_point(layout.x, r)->y, j) << layout.height;
      }
    }
    EXPECT_EQ(layout.picture_point(layout.x - 1, layout.y), std::nullopt);
    EXPECT_EQ(layout.picture_point(layout.x, layout.y + layout.height), std::nullopt);
    EXPECT_EQ(layout.picture_point(layout.x + layout.width, layout.y), std::nullopt);
  }
}

TEST(Layout, ScanlinesShowFromTwiceThePicturesHeight) {
  const PictureStyle with{Aspect::square, Scaling::sharp, true};
  EXPECT_FALSE(scanlines_shown(with, fit(320, 200, with)));
  EXPECT_FALSE(scanlines_shown(with, fit(639, 399, with)));
  EXPECT_TRUE(scanlines_shown(with, fit(640, 400, with)));
  EXPECT_FALSE(scanlines_shown(PictureStyle{}, fit(1280, 960, PictureStyle{})));
  const Layout layout = fit(1920, 1080, with);
  EXPECT_FALSE(darkened_row(layout, layout.y));
  EXPECT_TRUE(darkened_row(layout, layout.y + 1));
  EXPECT_FALSE(darkened_row(layout, layout.y + 2));
}

}  // namespace
}  // namespace vortelan::realtime
