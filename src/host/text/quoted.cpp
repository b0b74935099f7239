/*
 * Turns raw bytes into a printable, quoted string for messages.
 */
#include "host/text/quoted.hpp"

namespace vortelan::text {

std::string quoted(std::string_view bytes) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "'";
  std::size_t shown = 0;
  for (const char c : bytes) {
    // Tested with a byte still waiting, so exactly 40 bytes come out whole, without dots.
    if (shown == max_quoted_length) {
      out += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '\'') {
      out += c;
    } else {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
    ++shown;
  }
  return out + "'";
}

}  // namespace vortelan::text
