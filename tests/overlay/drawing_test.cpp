/*
 * Draws text, fills and boxes into a picture of colour numbers, 320 to a row, then checks it by
 * reading text back, counting colours or looking at single pixels, inside the drawn area and just
 * beyond it.
 */
#include "host/overlay/drawing.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "draw/code_page_852.hpp"
#include "support/screen_text.hpp"

namespace vortelan::overlay {
namespace {

using testing::read_picture_text;

TEST(OverlayDrawing, TextIsTheGamesFontInTheColourOverWhatWasThere) {
  picture::IndexedScreen picture{};
  picture.fill(2);
  draw_text(picture, 16, 40, "PREMOR, Č"_cp852, white);
  EXPECT_EQ(read_picture_text(picture.data(), 16, 40, 9, white), "PREMOR, Č");
  // Only the font's set pixels are drawn: the rest of each cell stays as it was.
  EXPECT_EQ(std::count(picture.begin(), picture.end(), black), 0);
  // Nine cells of 8 by 8 pixels are 576, so more than 63,424 must still be 2; cells painted solid
  // would fail.
  EXPECT_GT(std::count(picture.begin(), picture.end(), 2), 64'000 - 9 * 64);
}

// Six letters leave 34 columns, 17 a side; seven leave 33, and the odd one goes to the right.
TEST(OverlayDrawing, CentredTextStandsInTheColumns) {
  picture::IndexedScreen picture{};
  draw_text_centred(picture, 96, "PAUSED"_cp852, white);
  draw_text_centred(picture, 104, "PREMOR!"_cp852, white);
  EXPECT_EQ(read_picture_text(picture.data(), 0, 96, 40, white),
            "                 PAUSED                 ");
  EXPECT_EQ(read_picture_text(picture.data(), 0, 104, 40, white),
            "                PREMOR!                 ");
}

// Nothing is drawn outside the picture, however far out the text or the box starts.
TEST(OverlayDrawing, WhatFallsOutsideThePictureIsLeftOut) {
  picture::IndexedScreen picture{};
  draw_text(picture, 316, 196, "WW", white);
  draw_text(picture, -4, -4, "WW", white);
  draw_text(picture, 9999, -9999, "W", white);
  fill(picture, -10, 190, 20, 50, 1);
  EXPECT_EQ(picture[199 * 320 + 9], 1);
  EXPECT_EQ(picture[199 * 320 + 10], 0);
  // Index 319 is also where column -1 of row 1 would land if it were not cut off.
  EXPECT_EQ(picture[319], 0);
}

TEST(OverlayDrawing, ABoxIsBlackWithAWhiteLineOnePixelInside) {
  picture::IndexedScreen picture{};
  picture.fill(1);
  // The box covers columns 8 to 47 and rows 16 to 39, so its line runs along 9, 46, 17 and 38.
  draw_box(picture, 8, 16, 40, 24);
  const auto at = [&](int x, int y) { return picture[static_cast<std::size_t>(y) * 320 + x]; };
  EXPECT_EQ(at(8, 16), black);
  EXPECT_EQ(at(9, 17), white);
  EXPECT_EQ(at(46, 38), white);
  EXPECT_EQ(at(47, 39), black);
  EXPECT_EQ(at(20, 25), black);
  EXPECT_EQ(at(48, 16), 1);
  EXPECT_EQ(at(7, 20), 1);
}

}  // namespace
}  // namespace vortelan::overlay
