#pragma once

#include <cstddef>
#include <cstdint>

namespace vortelan {

// Code page 852, the character set of the game's texts and of its font: byte -> Unicode. For
// 0x01-0x1F and 0x7F the table gives the pictures that the PC shows on screen for those bytes;
// 0x00 is NUL and 0xFF the no-break space. The section sign is there twice, as the picture of
// 0x15 and as the character 0xF5.
inline constexpr char32_t code_page_852[256] = {
    // clang-format off
  /* 0x00 */ U'\0',U'☺',U'☻',U'♥',U'♦',U'♣',U'♠',U'•',U'◘',U'○',U'◙',U'♂',U'♀',U'♪',U'♫',U'☼',
  /* 0x10 */ U'►',U'◄',U'↕',U'‼',U'¶',U'§',U'▬',U'↨',U'↑',U'↓',U'→',U'←',U'∟',U'↔',U'▲',U'▼',
  /* 0x20 */ U' ',U'!',U'"',U'#',U'$',U'%',U'&',U'\'',U'(',U')',U'*',U'+',U',',U'-',U'.',U'/',
  /* 0x30 */ U'0',U'1',U'2',U'3',U'4',U'5',U'6',U'7',U'8',U'9',U':',U';',U'<',U'=',U'>',U'?',
  /* 0x40 */ U'@',U'A',U'B',U'C',U'D',U'E',U'F',U'G',U'H',U'I',U'J',U'K',U'L',U'M',U'N',U'O',
  /* 0x50 */ U'P',U'Q',U'R',U'S',U'T',U'U',U'V',U'W',U'X',U'Y',U'Z',U'[',U'\\',U']',U'^',U'_',
  /* 0x60 */ U'`',U'a',U'b',U'c',U'd',U'e',U'f',U'g',U'h',U'i',U'j',U'k',U'l',U'm',U'n',U'o',
  /* 0x70 */ U'p',U'q',U'r',U's',U't',U'u',U'v',U'w',U'x',U'y',U'z',U'{',U'|',U'}',U'~',U'⌂',
  /* 0x80 */ U'Ç',U'ü',U'é',U'â',U'ä',U'ů',U'ć',U'ç',U'ł',U'ë',U'Ő',U'ő',U'î',U'Ź',U'Ä',U'Ć',
  /* 0x90 */ U'É',U'Ĺ',U'ĺ',U'ô',U'ö',U'Ľ',U'ľ',U'Ś',U'ś',U'Ö',U'Ü',U'Ť',U'ť',U'Ł',U'×',U'č',
  /* 0xA0 */ U'á',U'í',U'ó',U'ú',U'Ą',U'ą',U'Ž',U'ž',U'Ę',U'ę',U'¬',U'ź',U'Č',U'ş',U'«',U'»',
  /* 0xB0 */ U'░',U'▒',U'▓',U'│',U'┤',U'Á',U'Â',U'Ě',U'Ş',U'╣',U'║',U'╗',U'╝',U'Ż',U'ż',U'┐',
  /* 0xC0 */ U'└',U'┴',U'┬',U'├',U'─',U'┼',U'Ă',U'ă',U'╚',U'╔',U'╩',U'╦',U'╠',U'═',U'╬',U'¤',
  /* 0xD0 */ U'đ',U'Đ',U'Ď',U'Ë',U'ď',U'Ň',U'Í',U'Î',U'ě',U'┘',U'┌',U'█',U'▄',U'Ţ',U'Ů',U'▀',
  /* 0xE0 */ U'Ó',U'ß',U'Ô',U'Ń',U'ń',U'ň',U'Š',U'š',U'Ŕ',U'Ú',U'ŕ',U'Ű',U'ý',U'Ý',U'ţ',U'´',
  /* 0xF0 */ U'\xAD',U'˝',U'˛',U'ˇ',U'˘',U'§',U'÷',U'¸',U'°',U'¨',U'˙',U'ű',U'Ř',U'ř',U'■',U'\xA0',
    // clang-format on
};

// The code page 852 byte that shows code point `c`, or -1 where the code page has none. For the
// section sign the answer is the character 0xF5, not the picture of 0x15.
constexpr int code_page_852_byte(char32_t c) {
  if (c >= U' ' && c <= U'~') return static_cast<int>(c);
  for (int byte = 0x80; byte < 0x100; ++byte) {
    if (code_page_852[byte] == c) return byte;
  }
  for (int byte = 0; byte < 0x80; ++byte) {
    if (code_page_852[byte] == c) return byte;
  }
  return -1;
}

namespace cp852_detail {

// One character read from UTF-8: its code point and the number of code units it took. A length
// of 0 marks a sequence that is not well-formed: a stray continuation byte, a truncated or
// overlong sequence, a surrogate, or a value above U+10FFFF.
struct Utf8Char {
  char32_t code_point = 0;
  std::size_t length = 0;
};

// Reads the character at `units`, of which `available` (at least 1) are there to read.
template <typename Unit>
constexpr Utf8Char decode_utf8(const Unit* units, std::size_t available) {
  const auto unit = [units](std::size_t i) { return static_cast<std::uint8_t>(units[i]); };
  const std::uint8_t lead = unit(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1Fu;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0Fu;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07u;
    smallest = 0x10000;
  } else {
    return {};
  }
  if (available < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((unit(i) & 0xC0u) != 0x80u) return {};
    code_point = (code_point << 6) | (unit(i) & 0x3Fu);
  }
  if (code_point < smallest || code_point > 0x10FFFF) return {};
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return {};
  return {code_point, length};
}

// A UTF-8 string literal held as a template argument: "..." (char) or u8"..." (char8_t).
template <typename Unit, std::size_t size>
struct Utf8Literal {
  static_assert(sizeof(Unit) == 1, "texts are UTF-8: \"...\" or u8\"...\"");
  Unit units[size] = {};

  consteval Utf8Literal(const Unit (&text)[size]) {
    for (std::size_t i = 0; i < size; ++i) units[i] = text[i];
  }
};

// Calls to these are never constant: a text that reaches one fails to compile, and the
// compiler's message names the fault.
inline void text_is_not_well_formed_utf8() {}
inline void text_has_a_character_that_code_page_852_lacks() {}
inline void text_contains_a_nul_character() {}

// The number of characters in `text`, its terminating NUL left out.
template <Utf8Literal text>
consteval std::size_t character_count() {
  constexpr std::size_t units = sizeof(text.units) / sizeof(text.units[0]) - 1;
  std::size_t count = 0;
  for (std::size_t at = 0; at < units; ++count) {
    const Utf8Char c = decode_utf8(text.units + at, units - at);
    if (c.length == 0) {
      text_is_not_well_formed_utf8();
      return 0;
    }
    at += c.length;
  }
  return count;
}

template <std::size_t size>
struct Cp852Bytes {
  char bytes[size] = {};
};

// `text` in code page 852, with a terminating NUL.
template <Utf8Literal text>
consteval Cp852Bytes<character_count<text>() + 1> encode() {
  constexpr std::size_t units = sizeof(text.units) / sizeof(text.units[0]) - 1;
  Cp852Bytes<character_count<text>() + 1> encoded;
  std::size_t count = 0;
  for (std::size_t at = 0; at < units; at += decode_utf8(text.units + at, units - at).length) {
    const char32_t c = decode_utf8(text.units + at, units - at).code_point;
    const int byte = code_page_852_byte(c);
    if (c == 0) text_contains_a_nul_character();
    if (byte < 0) text_has_a_character_that_code_page_852_lacks();
    encoded.bytes[count++] = static_cast<char>(byte);
  }
  return encoded;
}

// One object with static storage for each distinct text.
template <Utf8Literal text>
inline constexpr auto encoded = encode<text>();

}  // namespace cp852_detail

inline namespace cp852_literals {

// "TOČKE:"_cp852 is the NUL-terminated code page 852 text, made while compiling: a reference to
// a static const char array (it decays to const char*; read its bytes as unsigned). A character
// that the code page lacks, or a literal that is not well-formed UTF-8, does not compile.
template <cp852_detail::Utf8Literal text>
consteval const auto& operator""_cp852() {
  return cp852_detail::encoded<text>.bytes;
}

}  // namespace cp852_literals

}  // namespace vortelan
