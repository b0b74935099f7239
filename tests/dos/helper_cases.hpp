#pragma once

// The cases that the DOS build's runtime and math answer under DOSBox (helpers_dos.cpp) and
// that the hosted check compares with the host's own answers (helpers_check.cpp). Both read
// this one table, and the DOS program writes its answers in its order.

#include <cstdint>

namespace vortelan::dos_test {

struct UnsignedDivision {
  std::uint64_t n, d;
};
struct SignedDivision {
  std::int64_t n, d;
};

// Divisors of 32 bits and fewer take the two-step 64/32 path; wider ones the bit-by-bit one,
// whose edges are a quotient of 0 or 1, a numerator with its top bit set, and divisors just
// past 32 bits.
inline constexpr UnsignedDivision unsigned_divisions[] = {
    {0, 1},
    {1, 1},
    {7, 3},
    {0xFFFFFFFFu, 1},
    {0x100000000ull, 2},
    {0xFFFFFFFFFFFFFFFFull, 1},
    {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFu},
    {0xFFFFFFFFFFFFFFFFull, 10},
    {0x123456789ABCDEF0ull, 0x12345u},
    {0x123456789ABCDEF0ull, 0x100000000ull},
    {0x123456789ABCDEF0ull, 0x100000001ull},
    {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
    {0xFFFFFFFFFFFFFFFEull, 0xFFFFFFFFFFFFFFFFull},
    {0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull},
    {0x8000000000000000ull, 0x0000000180000000ull},
    {0xFEDCBA9876543210ull, 0x0000000300000007ull},
    {5, 0x100000000ull},
};

// Truncating division: the quotient rounds towards zero, the remainder takes the numerator's
// sign, and the most negative value keeps its magnitude through the unsigned path.
inline constexpr SignedDivision signed_divisions[] = {
    {7, 2},
    {-7, 2},
    {7, -2},
    {-7, -2},
    {-1, 3},
    {-6, 3},
    {-0x123456789ABCDEFll, 1000},
    {-0x123456789ABCDEFll, -0x123456789ll},
    {0x7FFFFFFFFFFFFFFFll, -1},
    {INT64_MIN, 1},
    {INT64_MIN, 7},
    {INT64_MIN, INT64_MIN},
    {INT64_MIN + 1, INT64_MIN},
    {-5, -0x100000000ll},
};

// memset, memcpy and memmove on a 24-byte buffer that starts as 0, 1, 2, ...
enum class MemoryOp : std::uint8_t { set, copy, move };
struct MemoryCase {
  MemoryOp op;
  std::uint8_t target, source, length, value;
};
inline constexpr int memory_buffer_size = 24;
inline constexpr MemoryCase memory_cases[] =
    {
        {MemoryOp::set, 3, 0, 10, 0xA5}, {MemoryOp::set, 0, 0, 0, 0xFF},
        {MemoryOp::copy, 12, 0, 12, 0},  {MemoryOp::copy, 5, 5, 0, 0},
        {MemoryOp::move, 4, 0, 16, 0},  // overlapping, to a higher address
        {MemoryOp::move, 0, 4, 16, 0},  // overlapping, to a lower address
        {MemoryOp::move, 1, 0, 23, 0},   {MemoryOp::move, 7, 7, 9, 0},  // onto itself
        {MemoryOp::move, 16, 0, 8, 0},                                  // apart
};

// sine and cosine of n degrees, with the game's degree, for n up to a little past the death
// ring's last angle of 383.
inline constexpr int math_angles = 401;

// Every point of the death ring: i from 0 to 359, radius 0 to 74, push 0 to 3.
inline constexpr int ring_indices = 360;
inline constexpr int ring_radii = 75;
inline constexpr int ring_pushes = 4;

}  // namespace vortelan::dos_test
