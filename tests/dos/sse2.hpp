#pragma once

// This machine's own double arithmetic, for the tests that hold the DOS build's against it:
// the SSE2 instructions themselves, so that the compiler neither folds nor swaps operands
// (with two NaNs, SSE2 returns the first).

#include <bit>
#include <cstdint>

#if !defined(__x86_64__)
#error "the DOS build's doubles are held against x86-64 SSE2"
#endif

namespace vortelan::dos_test::sse2 {

inline std::uint64_t add(std::uint64_t a, std::uint64_t b) {
  double x = std::bit_cast<double>(a);
  __asm__("addsd %1, %0" : "+x"(x) : "x"(std::bit_cast<double>(b)));
  return std::bit_cast<std::uint64_t>(x);
}

inline std::uint64_t subtract(std::uint64_t a, std::uint64_t b) {
  double x = std::bit_cast<double>(a);
  __asm__("subsd %1, %0" : "+x"(x) : "x"(std::bit_cast<double>(b)));
  return std::bit_cast<std::uint64_t>(x);
}

inline std::uint64_t multiply(std::uint64_t a, std::uint64_t b) {
  double x = std::bit_cast<double>(a);
  __asm__("mulsd %1, %0" : "+x"(x) : "x"(std::bit_cast<double>(b)));
  return std::bit_cast<std::uint64_t>(x);
}

inline std::uint64_t from_int(std::int32_t n) {
  double x;
  __asm__("cvtsi2sdl %1, %0" : "=x"(x) : "rm"(n));
  return std::bit_cast<std::uint64_t>(x);
}

inline std::uint64_t from_unsigned(std::uint32_t n) {
  const std::int64_t wide = n;
  double x;
  __asm__("cvtsi2sdq %1, %0" : "=x"(x) : "rm"(wide));
  return std::bit_cast<std::uint64_t>(x);
}

// Toward zero; a NaN or a value out of range gives INT32_MIN.
inline std::int32_t truncate(std::uint64_t a) {
  std::int32_t n;
  __asm__("cvttsd2si %1, %0" : "=r"(n) : "x"(std::bit_cast<double>(a)));
  return n;
}

}  // namespace vortelan::dos_test::sse2
