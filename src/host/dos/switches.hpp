#pragma once

#include <cstdint>

#include "game/texts.hpp"

namespace vortelan::dos {

// What the command tail asks for: VORTELAN [/EN | /SL] [/?], switches in any case, with or
// without spaces between them ("/en/?"). The last language given wins.
struct Switches {
  enum class Outcome : std::uint8_t { play, help, invalid };
  Outcome outcome = Outcome::play;
  Language language = Language::Slovenian;
  // For invalid: where the offending switch starts in the tail, and its length.
  std::uint8_t bad_at = 0;
  std::uint8_t bad_length = 0;
};

// The tail as DOS leaves it in the PSP: `length` bytes of text (a CR may follow them).
Switches read_switches(const char* tail, std::uint8_t length);

}  // namespace vortelan::dos
