#include "host/dos/soft_double.hpp"

namespace vortelan::dos::soft {

namespace {

using u32 = std::uint32_t;

// The helpers that every addition and multiplication runs through are inlined (always_inline,
// as the 16-bit build optimises for size): on a 386 a call and its 64-bit arguments cost about
// as much as the helper's own work, and this is what the death ring spends its time in.

constexpr Bits fraction_mask = 0x000FFFFFFFFFFFFFull;
constexpr Bits implicit_bit = 0x0010000000000000ull;
constexpr Bits quiet_bit = 0x0008000000000000ull;
constexpr Bits infinity = 0x7FF0000000000000ull;
constexpr Bits magnitude_mask = ~sign_bit;
constexpr int infinite_exponent = 0x7FF;

int biased_exponent(Bits a) {
  return static_cast<int>((a >> 52) & 0x7FF);
}
bool is_nan(Bits a) {
  return (a & magnitude_mask) > infinity;
}
bool is_infinite(Bits a) {
  return (a & magnitude_mask) == infinity;
}
bool is_zero(Bits a) {
  return (a & magnitude_mask) == 0;
}

// Written out rather than __builtin_clzll, which the 16-bit build would turn into a call
// into a library it does not have. x != 0.
int leading_zeros(Bits x) {
  const auto high = static_cast<u32>(x >> 32);
  return high != 0 ? __builtin_clz(high) : 32 + __builtin_clz(static_cast<u32>(x));
}

// x >> n with every bit shifted out kept as a 1 in bit 0, so that rounding still sees that
// the value lay above the bits kept.
[[gnu::always_inline]] inline Bits shift_right_sticky(Bits x, int n) {
  if (n == 0) return x;
  if (n >= 64) return x != 0 ? 1 : 0;
  return (x >> n) | ((x << (64 - n)) != 0 ? 1 : 0);
}

// The full 128-bit product of two 64-bit numbers, from four 32 x 32-bit products.
void multiply_wide(Bits x, Bits y, Bits& high, Bits& low) {
  const auto x0 = static_cast<u32>(x);
  const auto x1 = static_cast<u32>(x >> 32);
  const auto y0 = static_cast<u32>(y);
  const auto y1 = static_cast<u32>(y >> 32);
  const Bits p00 = static_cast<Bits>(x0) * y0;
  const Bits p01 = static_cast<Bits>(x0) * y1;
  const Bits p10 = static_cast<Bits>(x1) * y0;
  const Bits p11 = static_cast<Bits>(x1) * y1;
  const Bits middle = (p00 >> 32) + static_cast<u32>(p01) + static_cast<u32>(p10);
  low = (middle << 32) | static_cast<u32>(p00);
  high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// Whether both are normal numbers: neither zero, subnormal, infinite nor NaN. The operations
// take a short path then, as they do for nearly every operand that the game gives them.
bool both_normal(Bits a, Bits b) {
  return static_cast<unsigned>(biased_exponent(a) - 1) < infinite_exponent - 1 &&
         static_cast<unsigned>(biased_exponent(b) - 1) < infinite_exponent - 1;
}

// A finite value between operations: significand * 2^(exponent - 1023 - 62), the biased
// exponent allowed to go below 1. A normalised significand has its leading 1 at bit 62,
// leaving ten bits below the 53 that a double keeps for rounding to look at.
struct Unpacked {
  int exponent;
  Bits significand;
};
constexpr int significand_shift = 10;
constexpr Bits leading_one = 1ull << 62;

// a is finite and not zero; a subnormal comes out normalised.
[[gnu::always_inline]] inline Unpacked unpack(Bits a) {
  int exponent = biased_exponent(a);
  Bits m = a & fraction_mask;
  if (exponent == 0) {
    const int shift = leading_zeros(m) - 11;
    m <<= shift;
    exponent = 1 - shift;
  } else {
    m |= implicit_bit;
  }
  return {exponent, m << significand_shift};
}

// Rounds a normalised value to nearest, ties to even, and packs it: infinity when it is too
// large, a subnormal or zero when too small.
[[gnu::always_inline]] inline Bits round_and_pack(Bits sign, int exponent, Bits significand) {
  if (exponent >= infinite_exponent) return sign | infinity;
  if (exponent <= 0) {
    significand = shift_right_sticky(significand, 1 - exponent);
    exponent = 0;
  }
  constexpr Bits half = 1u << (significand_shift - 1);
  const Bits rest = significand & ((1u << significand_shift) - 1);
  Bits m = significand >> significand_shift;
  if (rest > half || (rest == half && (m & 1) != 0)) ++m;
  // A subnormal's m has no leading 1, and a carry into bit 52 makes it the smallest normal
  // number, which is also what the bits read. A normal m has its leading 1 in bit 52, which
  // adds 1 to the exponent field below; a carry into bit 53 adds one more, up to infinity.
  if (exponent == 0) return sign | m;
  return sign | ((static_cast<Bits>(exponent - 1) << 52) + m);
}

Bits normalise_round_and_pack(Bits sign, int exponent, Bits significand) {
  const int shift = leading_zeros(significand) - 1;
  return round_and_pack(sign, exponent - shift, significand << shift);
}

Bits quiet(Bits nan) {
  return nan | quiet_bit;
}

}  // namespace

Bits add(Bits a, Bits b) {
  if (!both_normal(a, b)) {
    if (is_nan(a)) return quiet(a);
    if (is_nan(b)) return quiet(b);
    if (is_infinite(a)) return is_infinite(b) && ((a ^ b) & sign_bit) != 0 ? default_nan : a;
    if (is_infinite(b)) return b;
    // -0 + -0 is -0; any other sum of zeros is +0.
    if (is_zero(b)) return is_zero(a) ? (a & b) : a;
    if (is_zero(a)) return b;
  }

  if ((a & magnitude_mask) < (b & magnitude_mask)) {
    const Bits larger = b;
    b = a;
    a = larger;
  }
  const Bits sign = a & sign_bit;
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  const Bits y_aligned = shift_right_sticky(y.significand, x.exponent - y.exponent);
  if (((a ^ b) & sign_bit) == 0) {
    const Bits sum = x.significand + y_aligned;
    if (sum >= (leading_one << 1)) {
      return round_and_pack(sign, x.exponent + 1, shift_right_sticky(sum, 1));
    }
    return round_and_pack(sign, x.exponent, sum);
  }
  // The smaller magnitude lost at most a sticky bit to the alignment, and then only when it
  // lies two places or more below: the difference keeps nine bits below the 53 or more, so
  // it rounds as the exact one would.
  const Bits difference = x.significand - y_aligned;
  if (difference == 0) return 0;
  return normalise_round_and_pack(sign, x.exponent, difference);
}

Bits subtract(Bits a, Bits b) {
  // A NaN keeps its sign, as the hardware leaves it.
  return add(a, is_nan(b) ? b : b ^ sign_bit);
}

Bits multiply(Bits a, Bits b) {
  const Bits sign = (a ^ b) & sign_bit;
  if (!both_normal(a, b)) {
    if (is_nan(a)) return quiet(a);
    if (is_nan(b)) return quiet(b);
    if (is_infinite(a) || is_infinite(b)) {
      return is_zero(a) || is_zero(b) ? default_nan : sign | infinity;
    }
    if (is_zero(a) || is_zero(b)) return sign;
  }

  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  // 53 x 53 bits: the product's leading 1 falls in bit 61 or 62 of the upper half.
  Bits high;
  Bits low;
  multiply_wide(x.significand, y.significand << 1, high, low);
  int exponent = x.exponent + y.exponent - 1022;
  if (high < leading_one) {
    high = (high << 1) | (low >> 63);
    low <<= 1;
    --exponent;
  }
  return round_and_pack(sign, exponent, high | (low != 0 ? 1 : 0));
}

// Every 32-bit integer fits the 53 bits, so nothing is rounded: the leading 1 goes to bit 52,
// where it adds 1 to the exponent field as round_and_pack's does.
Bits from_unsigned(std::uint32_t n) {
  if (n == 0) return 0;
  const int zeros = __builtin_clz(n);
  return (static_cast<Bits>(1023 + 31 - zeros - 1) << 52) + (static_cast<Bits>(n) << (zeros + 21));
}

Bits from_int(std::int32_t n) {
  if (n >= 0) return from_unsigned(static_cast<u32>(n));
  return from_unsigned(0u - static_cast<u32>(n)) | sign_bit;
}

std::int32_t truncate(Bits a) {
  const int exponent = biased_exponent(a) - 1023;
  if (exponent < 0) return 0;  // below 1 in magnitude, zeros and subnormals included
  // -2^31 itself is the one value of this range that fits, and it is INT32_MIN as well.
  if (exponent >= 31) return INT32_MIN;
  const auto magnitude = static_cast<u32>(((a & fraction_mask) | implicit_bit) >> (52 - exponent));
  return static_cast<std::int32_t>((a & sign_bit) != 0 ? 0u - magnitude : magnitude);
}

Order compare(Bits a, Bits b) {
  if (is_nan(a) || is_nan(b)) return Order::unordered;
  if ((is_zero(a) && is_zero(b)) || a == b) return Order::equal;
  const bool a_negative = (a & sign_bit) != 0;
  if (a_negative != ((b & sign_bit) != 0)) return a_negative ? Order::less : Order::greater;
  // The same sign: the bits order the magnitudes, and a negative sign turns that round.
  return (a > b) != a_negative ? Order::greater : Order::less;
}

}  // namespace vortelan::dos::soft
