// Sine and cosine from the coprocessor. The start-up sets 53-bit precision, so the compiler's
// double arithmetic rounds as it does on every other host; but precision control does not
// reach FSIN and FCOS, whose 64-bit result would go back in ST(0) as it is. It is stored as a
// double first, so that the caller computes with the same value a C library would hand it.
// The game's angles lie well within the instructions' range of +-2^63.

#include "machine/math.hpp"

namespace vortelan {

double sine(double radians) {
  double result;
  __asm__("fsin" : "=t"(result) : "0"(radians));
  const volatile double rounded = result;
  return rounded;
}

double cosine(double radians) {
  double result;
  __asm__("fcos" : "=t"(result) : "0"(radians));
  const volatile double rounded = result;
  return rounded;
}

}  // namespace vortelan
