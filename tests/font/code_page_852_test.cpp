#include "draw/code_page_852.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vortelan {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytes_of(const char* text) {
  return Bytes(reinterpret_cast<const unsigned char*>(text),
               reinterpret_cast<const unsigned char*>(text) + std::strlen(text));
}

TEST(CodePage852, KnownCharactersAreAtTheirBytes) {
  const std::map<int, char32_t> known = {
      {0x00, U'\0'}, {0x01, U'☺'},      {0x0A, U'◙'}, {0x15, U'§'},      {0x1F, U'▼'}, {0x20, U' '},
      {0x41, U'A'},  {0x7E, U'~'},      {0x7F, U'⌂'}, {0x80, U'Ç'},      {0x85, U'ů'}, {0x9D, U'Ł'},
      {0x9F, U'č'},  {0xA6, U'Ž'},      {0xA7, U'ž'}, {0xAC, U'Č'},      {0xB0, U'░'}, {0xB3, U'│'},
      {0xBA, U'║'},  {0xC5, U'┼'},      {0xCE, U'╬'}, {0xD0, U'đ'},      {0xD4, U'ď'}, {0xDB, U'█'},
      {0xE1, U'ß'},  {0xE6, U'Š'},      {0xE7, U'š'}, {0xF0, U'\u00AD'}, {0xF5, U'§'}, {0xFD, U'ř'},
      {0xFE, U'■'},  {0xFF, U'\u00A0'},
  };
  for (const auto& [byte, c] : known) {
    EXPECT_EQ(code_page_852[byte], c) << "byte " << byte;
    if (byte != 0x15) {
      EXPECT_EQ(code_page_852_byte(c), byte) << "byte " << byte;
    }
  }
}

TEST(CodePage852, AsciiIsItself) {
  for (int byte = 0x20; byte < 0x7F; ++byte) {
    EXPECT_EQ(code_page_852[byte], static_cast<char32_t>(byte)) << byte;
  }
}

// Every byte shows its own character, with one exception: the picture of 0x15 is the section
// sign, which is also the character 0xF5. Text that asks for it gets 0xF5.
TEST(CodePage852, BytesShowDistinctCharactersButTheSectionSign) {
  std::map<char32_t, std::vector<int>> bytes_of_character;
  for (int byte = 0; byte < 256; ++byte) bytes_of_character[code_page_852[byte]].push_back(byte);
  EXPECT_EQ(bytes_of_character.size(), 255u);
  for (const auto& [c, bytes] : bytes_of_character) {
    if (c == U'§') {
      EXPECT_EQ(bytes, (std::vector<int>{0x15, 0xF5}));
    } else {
      EXPECT_EQ(bytes.size(), 1u) << "U+" << std::hex << static_cast<unsigned>(c);
    }
  }
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(code_page_852_byte(code_page_852[byte]), byte == 0x15 ? 0xF5 : byte) << byte;
  }
}

TEST(CodePage852, CharactersOutsideTheCodePageHaveNoByte) {
  // The control codes show pictures, so the codes themselves (other than NUL) are not there.
  for (char32_t c : {U'\n', U'\x7F', U'\x80', U'€', U'à', U'ñ', U'\uFFFD', U'\U0001F600'}) {
    EXPECT_EQ(code_page_852_byte(c), -1) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Cp852Text, AccentedTextsBecomeCodePage852Bytes) {
  const struct {
    const char* text;
    Bytes expected;
  } cases[] = {
      {"TOČKE:  "_cp852, {0x54, 0x4F, 0xAC, 0x4B, 0x45, 0x3A, 0x20, 0x20}},
      {"Število življenj: 3"_cp852,
       {0xE6, 0x74, 0x65, 0x76, 0x69, 0x6C, 0x6F, 0x20, 0xA7, 0x69, 0x76, 0x6C, 0x6A, 0x65, 0x6E,
        0x6A, 0x3A, 0x20, 0x33}},
      {"ŽABA ČAKA ŠČUKO"_cp852,
       {0xA6, 0x41, 0x42, 0x41, 0x20, 0xAC, 0x41, 0x4B, 0x41, 0x20, 0xE6, 0xAC, 0x55, 0x4B, 0x4F}},
      {u8"čšž ďťň"_cp852, {0x9F, 0xE7, 0xA7, 0x20, 0xD4, 0x9C, 0xE5}},
      {"☺ ░▒▓ ╔═╗ ■ §"_cp852,
       {0x01, 0x20, 0xB0, 0xB1, 0xB2, 0x20, 0xC9, 0xCD, 0xBB, 0x20, 0xFE, 0x20, 0xF5}},
      {""_cp852, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(bytes_of(c.text), c.expected);
}

// The texts are made while compiling and live in static storage: the same text is the same
// array, with its size known to the compiler.
TEST(Cp852Text, TextsAreStaticConstants) {
  static_assert(sizeof("TOČKE"_cp852) == 6);
  static_assert("Č"_cp852[0] == '\xAC' && "Č"_cp852[1] == '\0');
  const char* first = "KONEC IGRE"_cp852;
  const char* again = "KONEC IGRE"_cp852;
  EXPECT_EQ(first, again);
}

TEST(Cp852Text, Utf8IsDecodedStrictly) {
  using cp852_detail::decode_utf8;
  const struct {
    const char* units;
    char32_t code_point;
    std::size_t length;  // 0: not well-formed
  } cases[] = {
      {"A", U'A', 1},
      {"\xC4\x8C", U'Č', 2},
      {"\xE2\x98\xBA", U'☺', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xC4\x8C"
       "A",
       U'Č', 2},           // only the first character
      {"\x80", 0, 0},      // a continuation byte with no lead
      {"\xC4", 0, 0},      // truncated
      {"\xE2\x98", 0, 0},  // truncated
      {"\xC4"
       "A",
       0, 0},                          // lead byte followed by a new character
      {"\xC0\x80", 0, 0},              // overlong NUL
      {"\xE0\x80\xAF", 0, 0},          // overlong '/'
      {"\xF0\x8F\xBF\xBF", 0, 0},      // overlong U+FFFF
      {"\xED\xA0\x80", 0, 0},          // surrogate U+D800
      {"\xF4\x90\x80\x80", 0, 0},      // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", 0, 0},  // five-byte form
      {"\xFF", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.units)));
    const cp852_detail::Utf8Char decoded = decode_utf8(c.units, std::strlen(c.units));
    EXPECT_EQ(decoded.length, c.length);
    if (c.length != 0) {
      EXPECT_EQ(decoded.code_point, c.code_point);
    }
  }
}

}  // namespace
}  // namespace vortelan
