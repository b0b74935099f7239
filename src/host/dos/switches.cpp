#include "host/dos/switches.hpp"

namespace vortelan::dos {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

Switches read_switches(const char* tail, std::uint8_t length) {
  Switches switches;
  std::uint8_t i = 0;
  // DOS ends the tail with a CR, which the length does not count; stop there in any case.
  while (i < length && tail[i] != '\r') {
    if (is_blank(tail[i])) {
      ++i;
      continue;
    }
    // A switch runs from its slash to the next blank or slash.
    const std::uint8_t start = i;
    std::uint8_t end = static_cast<std::uint8_t>(i + 1);
    while (end < length && tail[end] != '\r' && !is_blank(tail[end]) && tail[end] != '/') ++end;
    const char* name = tail + start + 1;
    const auto name_length = static_cast<std::uint8_t>(end - start - 1);
    const bool is_switch = tail[start] == '/';
    if (is_switch && name_length == 1 && name[0] == '?') {
      switches.outcome = Switches::Outcome::help;
    } else if (!is_switch || !language_from_code(name, name_length, switches.language)) {
      switches.outcome = Switches::Outcome::invalid;
      switches.bad_at = start;
      switches.bad_length = static_cast<std::uint8_t>(end - start);
      return switches;
    }
    i = end;
  }
  return switches;
}

}  // namespace vortelan::dos
