#pragma once

// IEEE 754 double arithmetic in integer instructions, for a PC without a coprocessor: the
// operations that compiled code needs, on the doubles' bit patterns, each rounded to nearest
// with ties to even as every IEEE double unit rounds. Results are the bits that SSE2 gives for
// the same operands, NaNs included: a NaN operand comes back quiet (the first one when both
// are), and an invalid operation gives the default NaN. Plain C++ on 64-bit integers, so that
// a hosted test can hold it against the hardware.

#include <cstdint>

namespace vortelan::dos::soft {

using Bits = std::uint64_t;

inline constexpr Bits sign_bit = 0x8000000000000000ull;
inline constexpr Bits default_nan = 0xFFF8000000000000ull;

Bits add(Bits a, Bits b);
Bits subtract(Bits a, Bits b);
Bits multiply(Bits a, Bits b);

// Exact, as every 32-bit integer is a double.
Bits from_int(std::int32_t n);
Bits from_unsigned(std::uint32_t n);

// Rounded toward zero. A NaN, or a value outside the 32-bit range, gives INT32_MIN, the
// integer that both the coprocessor and SSE2 answer then.
std::int32_t truncate(Bits a);

enum class Order : std::uint8_t { less, equal, greater, unordered };
// -0 and +0 are equal; a NaN is unordered with everything, itself included.
Order compare(Bits a, Bits b);

}  // namespace vortelan::dos::soft
