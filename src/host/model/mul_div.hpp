#pragma once

#include <cstdint>

namespace vortelan::model {

// floor(a * b / c) in 64-bit arithmetic, as not every processor the game runs on has 128-bit
// integers (32-bit ARM has none). a is split as q * c + r, so the only product formed is
// r * b, which cannot overflow while (c - 1) * b fits in 64 bits; the result is then exact
// whenever it fits.
constexpr std::uint64_t mul_div(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  return a / c * b + a % c * b / c;
}

}  // namespace vortelan::model
