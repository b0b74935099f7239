#include "draw/glyph_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace vortelan {
namespace {

using Glyph = std::array<std::uint8_t, glyph_rows>;

Glyph glyph(int code) {
  Glyph rows{};
  for (int r = 0; r < glyph_rows; ++r) rows[r] = glyph_table[code * glyph_rows + r];
  return rows;
}

bool pixel(int code, int row, int column) {
  return (glyph_table[code * glyph_rows + row] & (0x80 >> column)) != 0;
}

bool empty(int code) {
  for (std::uint8_t row : glyph(code)) {
    if (row != 0) return false;
  }
  return true;
}

// Rows first..last of a glyph as hex bytes, e.g. "28 10".
std::string hex_rows(int code, int first = 0, int last = glyph_rows - 1) {
  std::string text;
  for (int r = first; r <= last; ++r) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X", glyph_table[code * glyph_rows + r]);
    if (!text.empty()) text += ' ';
    text += byte;
  }
  return text;
}

std::string code_name(int code) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", code);
  return name;
}

bool column_empty(int code, int column) {
  for (int r = 0; r < glyph_rows; ++r) {
    if (pixel(code, r, column)) return false;
  }
  return true;
}

TEST(GlyphTable, GlyphsThatTheGameDependsOnAreExact) {
  const std::map<int, std::string> fixed = {
      {0x20, "00 00 00 00 00 00 00 00"}, {0x21, "10 10 10 10 10 00 10 00"},
      {0x2C, "00 00 00 00 10 10 20 00"}, {0x2E, "00 00 00 00 00 18 18 00"},
      {0x30, "38 44 4C 54 64 44 38 00"}, {0x31, "10 30 50 10 10 10 7C 00"},
      {0x32, "38 44 08 10 20 40 7C 00"}, {0x33, "38 44 04 18 04 44 38 00"},
      {0x34, "18 28 48 7E 08 08 08 00"}, {0x35, "7C 40 40 78 04 44 38 00"},
      {0x36, "38 44 40 78 44 44 38 00"}, {0x37, "7C 04 08 10 10 10 10 00"},
      {0x38, "38 44 44 38 44 44 38 00"}, {0x39, "38 44 44 3C 04 44 38 00"},
      {0x3A, "00 30 30 00 30 30 00 00"}, {0x3F, "38 44 04 08 10 00 10 00"},
      {0x41, "10 28 28 44 7C 82 82 00"}, {0x43, "3C 42 80 80 80 42 3C 00"},
      {0x44, "F8 84 82 82 82 84 F8 00"}, {0x45, "FE 80 80 F8 80 80 FE 00"},
      {0x49, "7C 10 10 10 10 10 7C 00"}, {0x4A, "02 02 02 02 02 42 3C 00"},
      {0x4B, "82 84 88 F0 88 84 82 00"}, {0x4C, "80 80 80 80 80 80 FE 00"},
      {0x4D, "82 C6 AA 92 82 82 82 00"}, {0x4E, "82 C2 A2 92 8A 86 82 00"},
      {0x4F, "38 44 82 82 82 44 38 00"}, {0x50, "FC 82 82 FC 80 80 80 00"},
      {0x52, "FC 82 82 FC 88 84 82 00"}, {0x53, "7C 82 80 7C 02 82 7C 00"},
      {0x54, "FE 10 10 10 10 10 10 00"}, {0x55, "82 82 82 82 82 44 38 00"},
      {0x56, "82 82 44 44 28 28 10 00"}, {0x5A, "FE 04 08 10 20 40 FE 00"},
      {0xA6, "28 10 7C 08 10 20 40 7C"}, {0xAC, "28 10 38 44 40 40 44 38"},
      {0xE6, "28 10 3C 40 38 04 44 38"},
  };
  ASSERT_EQ(fixed.size(), 37u);
  for (const auto& [code, rows] : fixed) EXPECT_EQ(hex_rows(code), rows) << code_name(code);
}

TEST(GlyphTable, OnlyNulBlankAndNoBreakSpaceAreEmpty) {
  for (int code = 0; code < glyph_count; ++code) {
    const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(empty(code), blank) << code_name(code);
  }
}

// Symbols, shades, blocks and box drawing may fill the cell; everything else keeps column 7 free
// for the gap between characters, except d with caron, whose caron is there.
TEST(GlyphTable, OnlySymbolsAndDWithCaronReachColumnSeven) {
  auto may_reach = [](int code) {
    return (code >= 0x01 && code <= 0x1F) || code == 0x7F || (code >= 0xB0 && code <= 0xB4) ||
           (code >= 0xB9 && code <= 0xBC) || (code >= 0xBF && code <= 0xC5) ||
           (code >= 0xC8 && code <= 0xCE) || (code >= 0xD9 && code <= 0xDC) || code == 0xDF ||
           code == 0xFE;
  };
  for (int code = 0; code < glyph_count; ++code) {
    if (code == 0xD4 || may_reach(code)) continue;
    EXPECT_TRUE(column_empty(code, 7)) << code_name(code);
  }
  EXPECT_TRUE(pixel(0xD4, 0, 7) && pixel(0xD4, 1, 7)) << "the caron of d";
  for (int r = 2; r < glyph_rows; ++r) EXPECT_FALSE(pixel(0xD4, r, 7)) << "row " << r;
}

TEST(GlyphTable, PlainCapitalsAndDigitsStandOnRowsZeroToSix) {
  std::vector<int> codes;
  for (int c = 'A'; c <= 'Z'; ++c) codes.push_back(c);
  for (int c = '0'; c <= '9'; ++c) codes.push_back(c);
  for (int code : codes) {
    const Glyph rows = glyph(code);
    EXPECT_NE(rows[0], 0) << static_cast<char>(code);
    EXPECT_NE(rows[6], 0) << static_cast<char>(code);
    EXPECT_EQ(rows[7], 0) << static_cast<char>(code);
  }
}

// A mark as it sits on letters: rows 0-1 (above) or rows 6-7 (below) of its model glyph. The
// models are the spacing marks, except for the circumflex, which has none, and the breve, whose
// spacing form is a full cup while on a letter the letter's top row closes the cup.
struct Mark {
  const char* name;
  int model;
  bool above;
};
constexpr Mark acute{"acute", 0xEF, true}, caron{"caron", 0xF3, true},
    circumflex{"circumflex", 0xB6, true}, diaeresis{"diaeresis", 0xF9, true},
    double_acute{"double acute", 0xF1, true}, breve{"breve", 0xC6, true},
    dot{"dot above", 0xFA, true}, cedilla{"cedilla", 0xF7, false}, ogonek{"ogonek", 0xF2, false};

std::string mark_rows(const Mark& mark, int code) {
  return mark.above ? hex_rows(code, 0, 1) : hex_rows(code, 6, 7);
}

struct Accented {
  int code;
  char letter;
  const Mark* mark;
};

// A capital with a mark is a six-row letter in columns 1-5: the mark takes rows 0-1 (above) or
// rows 6-7 (below). Every glyph with the same mark shows the same mark, every glyph of the same
// letter the same letter.
TEST(GlyphTable, CapitalsWithAMarkShareTheMarkAndTheSmallLetter) {
  const std::vector<Accented> capitals = {
      {0xB5, 'A', &acute},      {0x90, 'E', &acute},        {0xD6, 'I', &acute},
      {0xE0, 'O', &acute},      {0xE9, 'U', &acute},        {0xED, 'Y', &acute},
      {0x8F, 'C', &acute},      {0x91, 'L', &acute},        {0xE3, 'N', &acute},
      {0xE8, 'R', &acute},      {0x97, 'S', &acute},        {0x8D, 'Z', &acute},
      {0xAC, 'C', &caron},      {0xD2, 'D', &caron},        {0xB7, 'E', &caron},
      {0x95, 'L', &caron},      {0xD5, 'N', &caron},        {0xFC, 'R', &caron},
      {0xE6, 'S', &caron},      {0x9B, 'T', &caron},        {0xA6, 'Z', &caron},
      {0xB6, 'A', &circumflex}, {0xD7, 'I', &circumflex},   {0xE2, 'O', &circumflex},
      {0x8E, 'A', &diaeresis},  {0xD3, 'E', &diaeresis},    {0x99, 'O', &diaeresis},
      {0x9A, 'U', &diaeresis},  {0x8A, 'O', &double_acute}, {0xEB, 'U', &double_acute},
      {0xC6, 'A', &breve},      {0xBD, 'Z', &dot},          {0x80, 'C', &cedilla},
      {0xB8, 'S', &cedilla},    {0xDD, 'T', &cedilla},      {0xA4, 'A', &ogonek},
      {0xA8, 'E', &ogonek},
  };
  std::map<char, std::string> letters;
  for (const Accented& a : capitals) {
    SCOPED_TRACE(code_name(a.code));
    const bool above = a.mark->above;
    EXPECT_EQ(mark_rows(*a.mark, a.code), mark_rows(*a.mark, a.mark->model)) << a.mark->name;
    const std::string letter = above ? hex_rows(a.code, 2, 7) : hex_rows(a.code, 0, 5);
    const auto [known, first] = letters.emplace(a.letter, letter);
    EXPECT_EQ(letter, known->second) << "the letter " << a.letter;
    EXPECT_NE(glyph(a.code)[above ? 2 : 0], 0) << "the letter starts right after the mark";
    EXPECT_NE(glyph(a.code)[above ? 7 : 5], 0) << "the letter fills six rows";
    for (int column : {0, 6, 7}) EXPECT_TRUE(column_empty(a.code, column)) << column;
  }
  // U with ring: the ring reaches into the first row of the same U.
  EXPECT_EQ(hex_rows(0xDE, 3, 7), hex_rows(0xE9, 3, 7));
  EXPECT_EQ(hex_rows(0xDE, 0, 1), "10 28");
}

// A mark above sits on rows 0-1 over the unchanged letter; a letter with a mark below moves up a
// row to leave rows 6-7 to the mark. The marks are those of the capitals.
TEST(GlyphTable, LowerCaseMarksSitOnTheUnchangedLetter) {
  const std::vector<Accented> lower = {
      {0xA0, 'a', &acute},        {0x82, 'e', &acute},        {0xA1, 'i', &acute},
      {0xA2, 'o', &acute},        {0xA3, 'u', &acute},        {0xEC, 'y', &acute},
      {0x86, 'c', &acute},        {0xE4, 'n', &acute},        {0xEA, 'r', &acute},
      {0x98, 's', &acute},        {0xAB, 'z', &acute},        {0x9F, 'c', &caron},
      {0xD8, 'e', &caron},        {0xE5, 'n', &caron},        {0xFD, 'r', &caron},
      {0xE7, 's', &caron},        {0xA7, 'z', &caron},        {0x83, 'a', &circumflex},
      {0x8C, 'i', &circumflex},   {0x93, 'o', &circumflex},   {0x84, 'a', &diaeresis},
      {0x89, 'e', &diaeresis},    {0x94, 'o', &diaeresis},    {0x81, 'u', &diaeresis},
      {0x8B, 'o', &double_acute}, {0xFB, 'u', &double_acute}, {0xC7, 'a', &breve},
      {0xBE, 'z', &dot},          {0x87, 'c', &cedilla},      {0xAD, 's', &cedilla},
      {0xEE, 't', &cedilla},      {0xA5, 'a', &ogonek},       {0xA9, 'e', &ogonek},
  };
  for (const Accented& a : lower) {
    SCOPED_TRACE(code_name(a.code));
    EXPECT_EQ(mark_rows(*a.mark, a.code), mark_rows(*a.mark, a.mark->model)) << a.mark->name;
    if (a.mark->above) {
      EXPECT_EQ(hex_rows(a.code, 2, 7), hex_rows(a.letter, 2, 7)) << a.letter;
    } else {
      EXPECT_EQ(hex_rows(a.code, 0, 5), hex_rows(a.letter, 1, 6)) << a.letter;
    }
  }
  EXPECT_EQ(hex_rows(0x85, 3, 7), hex_rows('u', 3, 7)) << "u with ring";
}

// The spacing marks hold nothing but their mark: on rows 0-1 for a mark above, 6-7 below.
TEST(GlyphTable, SpacingMarksHoldOnlyTheirMark) {
  const std::pair<int, bool> spacing[] = {{0xEF, true}, {0xF1, true},  {0xF2, false}, {0xF3, true},
                                          {0xF4, true}, {0xF7, false}, {0xF9, true},  {0xFA, true}};
  for (const auto& [code, above] : spacing) {
    for (int r = 0; r < glyph_rows; ++r) {
      const bool mark_row = above ? r < 2 : r >= 6;
      if (!mark_row) {
        EXPECT_EQ(glyph(code)[r], 0) << code_name(code) << " row " << r;
      }
    }
  }
}

TEST(GlyphTable, LowerCaseHasOneXHeightAscendersAndDescenders) {
  const std::string ascending = "bdfhijkl";  // i and j by their dots
  const std::string descending = "gjpqy";
  for (char c = 'a'; c <= 'z'; ++c) {
    SCOPED_TRACE(std::string(1, c));
    const Glyph rows = glyph(c);
    EXPECT_NE(rows[2], 0) << "x-height";
    EXPECT_NE(rows[6], 0) << "baseline";
    EXPECT_EQ(rows[0] != 0, ascending.find(c) != std::string::npos) << "ascender";
    EXPECT_EQ(rows[7] != 0, descending.find(c) != std::string::npos) << "descender";
    if (c != 't' && rows[0] == 0) {
      EXPECT_EQ(rows[1], 0) << "nothing above the x-height";
    }
  }
  EXPECT_NE(glyph('t')[1], 0) << "t rises a row above the x-height";
}

enum class Line { none, single, twin };

// One side of a box-drawing piece, as the bits of a row (top, bottom) or of a column read from
// the top (left, right): the single line is row/column 3, the double lines 2 and 4.
std::uint8_t side(Line line) {
  switch (line) {
    case Line::none:
      return 0x00;
    case Line::single:
      return 0x10;
    case Line::twin:
      return 0x28;
  }
  return 0xFF;
}

std::uint8_t column_bits(int code, int column) {
  std::uint8_t bits = 0;
  for (int r = 0; r < glyph_rows; ++r) {
    if (pixel(code, r, column)) bits = static_cast<std::uint8_t>(bits | (0x80 >> r));
  }
  return bits;
}

// Pieces of connected ink, pixels touching by a side.
int ink_pieces(int code) {
  bool seen[8][8] = {};
  int pieces = 0;
  for (int r0 = 0; r0 < 8; ++r0) {
    for (int c0 = 0; c0 < 8; ++c0) {
      if (!pixel(code, r0, c0) || seen[r0][c0]) continue;
      ++pieces;
      std::vector<std::pair<int, int>> stack = {{r0, c0}};
      seen[r0][c0] = true;
      while (!stack.empty()) {
        const auto [r, c] = stack.back();
        stack.pop_back();
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& step : steps) {
          const int nr = r + step[0], nc = c + step[1];
          if (nr < 0 || nr > 7 || nc < 0 || nc > 7 || seen[nr][nc] || !pixel(code, nr, nc))
            continue;
          seen[nr][nc] = true;
          stack.push_back({nr, nc});
        }
      }
    }
  }
  return pieces;
}

// Lines meet the cell edges where the neighbouring piece continues them, nowhere else; all ink
// lies on the line rows and columns; and the lines have no gaps: a single-line piece is one
// stroke, a double-line piece one stroke per arm (the lines between neighbouring arms).
TEST(GlyphTable, BoxDrawingPiecesJoinAtTheCellEdges) {
  struct Piece {
    int code;
    Line up, down, left, right;
  };
  constexpr Line o = Line::none, s = Line::single, d = Line::twin;
  const std::vector<Piece> pieces = {
      {0xB3, s, s, o, o}, {0xB4, s, s, s, o}, {0xBF, o, s, s, o}, {0xC0, s, o, o, s},
      {0xC1, s, o, s, s}, {0xC2, o, s, s, s}, {0xC3, s, s, o, s}, {0xC4, o, o, s, s},
      {0xC5, s, s, s, s}, {0xD9, s, o, s, o}, {0xDA, o, s, o, s}, {0xB9, d, d, d, o},
      {0xBA, d, d, o, o}, {0xBB, o, d, d, o}, {0xBC, d, o, d, o}, {0xC8, d, o, o, d},
      {0xC9, o, d, o, d}, {0xCA, d, o, d, d}, {0xCB, o, d, d, d}, {0xCC, d, d, o, d},
      {0xCD, o, o, d, d}, {0xCE, d, d, d, d},
  };
  for (const Piece& p : pieces) {
    SCOPED_TRACE(code_name(p.code));
    EXPECT_EQ(glyph(p.code)[0], side(p.up)) << "top";
    EXPECT_EQ(glyph(p.code)[7], side(p.down)) << "bottom";
    EXPECT_EQ(column_bits(p.code, 0), side(p.left)) << "left";
    EXPECT_EQ(column_bits(p.code, 7), side(p.right)) << "right";

    const bool twin = p.up == d || p.down == d || p.left == d || p.right == d;
    const std::uint8_t lines = twin ? 0x28 : 0x10;
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        const bool on_line = (lines & (0x80 >> r)) != 0 || (lines & (0x80 >> c)) != 0;
        if (!on_line) {
          EXPECT_FALSE(pixel(p.code, r, c)) << "row " << r << " column " << c;
        }
      }
    }
    const int arms = (p.up != o) + (p.down != o) + (p.left != o) + (p.right != o);
    EXPECT_EQ(ink_pieces(p.code), twin ? arms : 1);
  }
}

TEST(GlyphTable, BlocksAndShadesFillTheCell) {
  EXPECT_EQ(hex_rows(0xDB), "FF FF FF FF FF FF FF FF");
  EXPECT_EQ(hex_rows(0xDF), "FF FF FF FF 00 00 00 00");
  EXPECT_EQ(hex_rows(0xDC), "00 00 00 00 FF FF FF FF");
  // Light, medium and dark shade: a quarter, a half, three quarters of the pixels, on every row,
  // in a pattern that repeats every four pixels so that the cells tile without a seam.
  const std::pair<int, int> shades[] = {{0xB0, 16}, {0xB1, 32}, {0xB2, 48}};
  for (const auto& [code, ink] : shades) {
    SCOPED_TRACE(code_name(code));
    int count = 0;
    for (int r = 0; r < 8; ++r) {
      EXPECT_NE(glyph(code)[r], 0);
      for (int c = 0; c < 8; ++c) {
        count += pixel(code, r, c);
        EXPECT_EQ(pixel(code, r, c), pixel(code, (r + 4) % 8, c));
        EXPECT_EQ(pixel(code, r, c), pixel(code, r, (c + 4) % 8));
      }
    }
    EXPECT_EQ(count, ink);
  }
}

// No two characters look the same, apart from the section sign, which is both 0x15 and 0xF5.
TEST(GlyphTable, VisibleGlyphsAreAllDifferent) {
  std::map<Glyph, int> first_with;
  for (int code = 0; code < glyph_count; ++code) {
    if (empty(code)) continue;
    const auto [known, first] = first_with.emplace(glyph(code), code);
    if (code == 0xF5) {
      EXPECT_EQ(known->second, 0x15);
    } else {
      EXPECT_TRUE(first) << code_name(code) << " looks like " << code_name(known->second);
    }
  }
}

}  // namespace
}  // namespace vortelan
