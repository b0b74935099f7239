#pragma once

// The coprocessor's double arithmetic, one instruction for each operation, for code that is
// compiled without coprocessor instructions of its own. The start-up sets 53-bit precision,
// so that each sum and product rounds as a double does on every other host; precision
// control does not reach FSIN and FCOS, whose result is rounded to a double by the store.
// Operands and results go through memory, which leaves the register stack as it was.

#include <cstdint>

namespace vortelan::dos::x87 {

inline double add(double a, double b) {
  double r;
  __asm__("fldl %1\n\tfaddl %2\n\tfstpl %0" : "=m"(r) : "m"(a), "m"(b));
  return r;
}

inline double subtract(double a, double b) {
  double r;
  __asm__("fldl %1\n\tfsubl %2\n\tfstpl %0" : "=m"(r) : "m"(a), "m"(b));
  return r;
}

inline double multiply(double a, double b) {
  double r;
  __asm__("fldl %1\n\tfmull %2\n\tfstpl %0" : "=m"(r) : "m"(a), "m"(b));
  return r;
}

inline double from_int(std::int32_t n) {
  double r;
  __asm__("fildl %1\n\tfstpl %0" : "=m"(r) : "m"(n));
  return r;
}

inline double from_unsigned(std::uint32_t n) {
  const std::uint64_t wide = n;
  double r;
  __asm__("fildll %1\n\tfstpl %0" : "=m"(r) : "m"(wide));
  return r;
}

// Toward zero, for which the rounding control is set for the one store and put back.
inline std::int32_t truncate(double a) {
  std::uint16_t control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  const auto toward_zero = static_cast<std::uint16_t>(control | 0x0C00);
  std::int32_t n;
  __asm__ volatile("fldcw %1\n\tfldl %2\n\tfistpl %0\n\tfldcw %3"
                   : "=m"(n)
                   : "m"(toward_zero), "m"(a), "m"(control));
  return n;
}

// The game's angles lie well within the instructions' range of +-2^63.
inline double sine(double radians) {
  double r;
  __asm__("fldl %1\n\tfsin\n\tfstpl %0" : "=m"(r) : "m"(radians));
  return r;
}

inline double cosine(double radians) {
  double r;
  __asm__("fldl %1\n\tfcos\n\tfstpl %0" : "=m"(r) : "m"(radians));
  return r;
}

}  // namespace vortelan::dos::x87
