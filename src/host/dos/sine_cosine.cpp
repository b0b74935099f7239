// The angle is reduced to y = x - n pi/2 with |y| <= pi/4, carried as a double and the
// rounding error of its last step, and the sine or cosine of y comes from its Taylor series,
// which at pi/4 is within 2^-60 of the value after the last term kept. Which of the two, and
// its sign, follows from n mod 4.
//
// The reduction must keep y's relative accuracy when x lies close to a multiple of pi/2,
// where y is small: pi/2 is split into three parts, the first two of 33 bits, so that n times
// each of them is exact for n below 2^20 and x - n * part1 cancels exactly.

#include "host/dos/sine_cosine.hpp"

#include <cstdint>

namespace vortelan::dos {

namespace {

constexpr double half_pi_part1 = 0x1.921fb544p+0;
constexpr double half_pi_part2 = 0x1.0b4611a6p-34;
constexpr double half_pi_part3 = 0x1.3198a2e037073p-69;
constexpr double two_over_pi = 0x1.45f306dc9c883p-1;
constexpr double quarter_pi = 0x1.921fb54442d18p-1;
// Added to and taken from a number of magnitude below 2^51, it rounds it to an integer.
constexpr double rounder = 0x1.8p52;
// Below this, sin x rounds to x and cos x to 1.
constexpr double negligible = 0x1p-27;

// sin y = y + y^3 (s1 + y^2 (s2 + ...)), cos y = 1 - y^2/2 + y^4 (c2 + y^2 (c3 + ...)).
constexpr double s1 = -1.0 / 6;
constexpr double s2 = 1.0 / 120;
constexpr double s3 = -1.0 / 5040;
constexpr double s4 = 1.0 / 362880;
constexpr double s5 = -1.0 / 39916800;
constexpr double s6 = 1.0 / 6227020800;
constexpr double s7 = -1.0 / 1307674368000;
constexpr double s8 = 1.0 / 355687428096000;
constexpr double c2 = 1.0 / 24;
constexpr double c3 = -1.0 / 720;
constexpr double c4 = 1.0 / 40320;
constexpr double c5 = -1.0 / 3628800;
constexpr double c6 = 1.0 / 479001600;
constexpr double c7 = -1.0 / 87178291200;
constexpr double c8 = 1.0 / 20922789888000;

double magnitude(double x) {
  return __builtin_bit_cast(double, __builtin_bit_cast(std::uint64_t, x) & ~(1ull << 63));
}

// y = high + low, |y| <= pi/4 or a hair beyond, and x = y + quadrant * pi/2 (mod 2 pi).
struct Reduced {
  double high;
  double low;
  unsigned quadrant;
};

Reduced reduce(double x) {
  if (magnitude(x) <= quarter_pi) return {x, 0.0, 0};
  const double n = (x * two_over_pi + rounder) - rounder;
  const double y1 = x - n * half_pi_part1;
  // y1 - t2, and its rounding error exactly (two-sum).
  const double t2 = n * half_pi_part2;
  const double y2 = y1 - t2;
  const double y2_part = y2 - y1;
  const double y2_error = (y1 - (y2 - y2_part)) - (t2 + y2_part);
  const double tail = y2_error - n * half_pi_part3;
  const double high = y2 + tail;
  const double low = (y2 - high) + tail;
  return {high, low, static_cast<unsigned>(static_cast<std::int32_t>(n)) & 3};
}

// sin(high + low) = sin high + low cos high, with cos high = 1 - high^2/2 to the precision
// that the small low needs.
double sine_of_reduced(double high, double low) {
  const double z = high * high;
  const double series = s2 + z * (s3 + z * (s4 + z * (s5 + z * (s6 + z * (s7 + z * s8)))));
  return high + ((z * high) * (s1 + z * series) + low * (1.0 - 0.5 * z));
}

// cos(high + low) = cos high - low sin high. 1 - high^2/2 is split into its rounded value and
// the error of that rounding, both exact, so that the sum rounds only once at the end.
double cosine_of_reduced(double high, double low) {
  const double z = high * high;
  const double series = c2 + z * (c3 + z * (c4 + z * (c5 + z * (c6 + z * (c7 + z * c8)))));
  const double half_z = 0.5 * z;
  const double w = 1.0 - half_z;
  return w + (((1.0 - w) - half_z) + (z * z * series - high * low));
}

bool is_finite(double x) {
  return magnitude(x) <= 0x1.fffffffffffffp1023;
}

}  // namespace

SineAndCosine software_sine_and_cosine(double x) {
  if (!is_finite(x)) return {x - x, x - x};
  if (magnitude(x) < negligible) return {x, 1.0};
  const Reduced y = reduce(x);
  const double s = sine_of_reduced(y.high, y.low);
  const double c = cosine_of_reduced(y.high, y.low);
  switch (y.quadrant) {
    case 0:
      return {s, c};
    case 1:
      return {c, -s};
    case 2:
      return {-s, -c};
    default:
      return {-c, s};
  }
}

}  // namespace vortelan::dos
