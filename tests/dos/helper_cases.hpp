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

constexpr std::uint64_t bits_of(double x) {
  return __builtin_bit_cast(std::uint64_t, x);
}

// Double operations answered by the runtime: each sum, difference and product of every pair
// of these, and each one truncated to an integer. The edges of the format, the numbers that
// the game meets, and a sum that lies halfway between two doubles (2^52 + 1 and 0.5).
inline constexpr std::uint64_t double_operands[] = {
    0x0000000000000000ull,  // +0
    0x8000000000000000ull,  // -0
    0x0000000000000001ull,  // the smallest subnormal
    0x000FFFFFFFFFFFFFull,  // the largest subnormal
    0x0010000000000000ull,  // the smallest normal number
    0x7FEFFFFFFFFFFFFFull,  // the largest finite number
    0xFFF0000000000000ull,  // -infinity
    0x7FF8000000000000ull,  // a NaN
    bits_of(1.0),
    bits_of(0.5),
    bits_of(-(1.0 - 0x1p-53)),
    bits_of(0x1p52 + 1),
    bits_of(0x1p31 - 1),
    bits_of(-0x1p31),
    bits_of(0x1p31),
    bits_of(65535.0),
    bits_of(3.141592654 / 180),
    bits_of(383 * (3.141592654 / 180)),
    bits_of(74.0),
    bits_of(-42.0),
    bits_of(-4.1020685e-10),  // a sine close to zero
    bits_of(36.0 - 0x1p-47),  // just below 36
};

// Integers converted to doubles.
inline constexpr std::int32_t converted_integers[] = {
    0, 1, -1, 383, 65535, -32768, 0x01000001, 0x7FFFFFFF, INT32_MIN, -0x7FFFFFC1,
};

// The coprocessor's error interrupt, whose handler the program takes while it uses one.
inline constexpr std::uint8_t coprocessor_error_vector = 0x75;

// sine and cosine of n degrees, with the game's degree, for n up to a little past the death
// ring's last angle of 383.
inline constexpr int math_angles = 401;

// Every point of the death ring: i from 0 to 359, radius 0 to 74, push 0 to 3.
inline constexpr int ring_indices = 360;
inline constexpr int ring_radii = 75;
inline constexpr int ring_pushes = 4;

}  // namespace vortelan::dos_test
