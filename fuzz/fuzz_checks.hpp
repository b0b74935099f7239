#pragma once

#include <string_view>

// What every fuzzer checks with: a broken promise stops the run at once, where libFuzzer keeps
// the input that broke it.
namespace fuzz {

inline void require(bool condition) {
  if (!condition) __builtin_trap();
}

// A message the program prints is plain printable ASCII, whatever bytes it quotes.
inline bool printable(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c >= 0x7F) return false;
  }
  return true;
}

}  // namespace fuzz
