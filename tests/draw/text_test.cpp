#include "draw/text.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "draw/glyph_table.hpp"
#include "machine/graphics.hpp"
#include "support/screen_text.hpp"
#include "support/test_pc.hpp"

namespace vortelan {
namespace {

using testing::read_text;
using testing::TestPc;

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN, count = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.start_up();
    set_graphics_mode(graphics_mode);
  }

  Box lit() const {
    Box b;
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        if (pc.pixel(x, y) == 0) continue;
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
        ++b.count;
      }
    }
    return b;
  }

  TestPc pc;
};

TEST_F(TextTest, EmptyTextDrawsNothing) {
  EXPECT_EQ(text_length(""), 0);
  draw_text_centred("", 10);
  draw_text_centred_scaled("", 3);
  EXPECT_EQ(lit().count, 0);
}

TEST_F(TextTest, CentredTextsStartWhereTheScreensPutThem) {
  struct Case {
    const char* text;
    std::uint16_t scale;
    int left, top;
  };
  // Every one of these texts starts with a glyph whose top-left pixel is set.
  for (const Case c : {Case{"VORTELAN"_cp852, 5, 0, 80},
                       {"VORTELAN"_cp852, 1, 128, 96},
                       {"UMRLI STE"_cp852, 1, 124, 96},
                       {"UMRLI STE"_cp852, 2, 88, 92},
                       {"UMRLI STE"_cp852, 3, 52, 88}}) {
    clear_screen();
    draw_text_centred_scaled(c.text, c.scale);
    const Box b = lit();
    EXPECT_EQ(b.left, c.left) << c.text << " at " << c.scale;
    EXPECT_EQ(b.top, c.top) << c.text << " at " << c.scale;
  }
}

TEST_F(TextTest, FortyCharactersFillTheWidth) {
  const char* line = "KAJENJE ŠKODUJE VAM IN LJUDEM OKOLI VAS."_cp852;
  ASSERT_EQ(text_length(line), 40);
  draw_text_centred(line, 96);
  EXPECT_EQ(read_text(pc.screen(), 0, 96, 40), "KAJENJE ŠKODUJE VAM IN LJUDEM OKOLI VAS.");
  const Box b = lit();
  EXPECT_EQ(b.left, 0);
  EXPECT_LE(b.right, 319);
}

TEST_F(TextTest, AtScaleTwoEachFontPixelIsAThreeByThreeBlock) {
  // "." has its pixels in columns 3 and 4 of rows 5 and 6: four blocks overlapping by one.
  draw_text(0, 0, ".", 2);
  EXPECT_EQ(lit(), (Box{6, 10, 10, 14, 25}));
}

TEST_F(TextTest, EveryByteButNulIsDrawnAsItsGlyph) {
  for (int code : {0x01, 0x0A, 0x0D, 0x1F, 0x7F, 0x80, 0xA6, 0xFE}) {
    clear_screen();
    const char text[] = {static_cast<char>(code), '\0'};
    draw_text(100, 50, text, 1);
    int expected = 0;
    for (int r = 0; r < 8; ++r) {
      for (int b = 0; b < 8; ++b) {
        const bool set = glyph_table[8 * code + r] & (0x80 >> b);
        expected += set;
        EXPECT_EQ(pc.pixel(100 + b, 50 + r) != 0, set) << "code " << code;
      }
    }
    EXPECT_EQ(lit().count, expected);
  }
}

TEST_F(TextTest, TextIsTransparentAndClippedAtTheEdges) {
  draw_rectangle(filled, 0, 0, 319, 199);
  set_colour(0);
  draw_text(-4, -4, "OK", 1);
  EXPECT_EQ(pc.pixel(0, 0), 3) << "only set font pixels are drawn";
  set_colour(3);
  clear_screen();
  draw_text_centred_scaled("VORTELAN"_cp852, 9);  // 576 pixels wide: both ends cut off
  const Box b = lit();
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.right, 319);
}

TEST_F(TextTest, NumberFieldsAreTenCharactersRightAligned) {
  struct Case {
    std::uint32_t value;
    const char* field;
  };
  for (const Case c : {Case{0, "         0"},
                       {7, "         7"},
                       {105, "       105"},
                       {65536, "     65536"},
                       {1'000'000'000, "1000000000"},
                       {4'294'967'295, "4294967295"}}) {
    clear_screen();
    draw_number(64, 8, c.value);
    EXPECT_EQ(read_text(pc.screen(), 64, 8, 10), c.field);
    EXPECT_LE(lit().right, 143);
  }
}

TEST_F(TextTest, ANumberOverAnotherShowsBoth) {
  draw_number(0, 0, 8);
  const int eight = lit().count;
  draw_number(0, 0, 10);  // blanks draw nothing: the 8 stays under the 0
  EXPECT_GT(lit().count, eight);
  EXPECT_EQ(read_text(pc.screen(), 0, 0, 10), "        1[?]");
}

}  // namespace
}  // namespace vortelan
