// What the compiler's code calls on its own in a build without a C library or libgcc (the
// multilib libgcc is 32-bit protected-mode code): the memory routines and 64-bit division.
// Nothing here may be compiled into a call to itself, so the loops are either string
// instructions or written so that the compiler sees no memset or division in them.

#include <cstddef>
#include <cstdint>

#include "host/dos/bios.hpp"
#include "host/dos/coprocessor.hpp"

namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;

// (high:low) / divisor with high < divisor, so the quotient fits 32 bits.
inline u32 divide_64_by_32(u32 high, u32 low, u32 divisor, u32& remainder) {
  u32 quotient;
  __asm__("divl %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
  return quotient;
}

inline int leading_zeros(u64 x) {  // x != 0
  const u32 high = static_cast<u32>(x >> 32);
  return high != 0 ? __builtin_clz(high) : 32 + __builtin_clz(static_cast<u32>(x));
}

u64 unsigned_divide(u64 n, u64 d, u64* remainder) {
  if (d == 0) {
    // What a division by zero does is undefined; the core never divides by zero. Trap as the
    // processor would.
    __builtin_trap();
  }
  const u32 d_high = static_cast<u32>(d >> 32);
  const u32 d_low = static_cast<u32>(d);
  if (d_high == 0) {
    const u32 n_high = static_cast<u32>(n >> 32);
    u32 r;
    const u32 q_high = divide_64_by_32(0, n_high, d_low, r);
    const u32 q_low = divide_64_by_32(r, static_cast<u32>(n), d_low, r);
    if (remainder != nullptr) *remainder = r;
    return (static_cast<u64>(q_high) << 32) | q_low;
  }
  if (n < d) {
    if (remainder != nullptr) *remainder = n;
    return 0;
  }
  // A divisor of 33 bits or more: the quotient has at most 32 bits, found one bit at a time
  // from the divisor shifted up to the numerator's top bit.
  const int shift = leading_zeros(d) - leading_zeros(n);
  u64 shifted = d << shift;
  u64 q = 0;
  for (int i = 0; i <= shift; ++i) {
    q <<= 1;
    if (n >= shifted) {
      n -= shifted;
      q |= 1;
    }
    shifted >>= 1;
  }
  if (remainder != nullptr) *remainder = n;
  return q;
}

u64 magnitude(std::int64_t x) {
  return x < 0 ? 0 - static_cast<u64>(x) : static_cast<u64>(x);
}

// Truncating division, as C++ defines it: the remainder takes the numerator's sign.
std::int64_t signed_divide(std::int64_t n, std::int64_t d, std::int64_t* remainder) {
  u64 r;
  const u64 q = unsigned_divide(magnitude(n), magnitude(d), &r);
  if (remainder != nullptr) *remainder = static_cast<std::int64_t>(n < 0 ? 0 - r : r);
  return static_cast<std::int64_t>((n < 0) != (d < 0) ? 0 - q : q);
}

}  // namespace

extern "C" {

void* memset(void* target, int value, std::size_t n) {
  std::uint32_t edi = vortelan::dos::offset_of(target);
  std::uint32_t ecx = n;
  __asm__ volatile("cld\n\trep stosb %%al, %%es:(%%edi)"
                   : "+D"(edi), "+c"(ecx)
                   : "a"(value)
                   : "memory");
  return target;
}

void* memcpy(void* target, const void* source, std::size_t n) {
  std::uint32_t edi = vortelan::dos::offset_of(target);
  std::uint32_t esi = vortelan::dos::offset_of(source);
  std::uint32_t ecx = n;
  __asm__ volatile("cld\n\trep movsb (%%esi), %%es:(%%edi)"
                   : "+D"(edi), "+S"(esi), "+c"(ecx)
                   :
                   : "memory");
  return target;
}

// An overlapping move to a higher address runs from the end, byte by byte, rather than with
// the direction flag set: an interrupt handler may run string instructions meanwhile and
// trust the flag to be clear.
void* memmove(void* target, const void* source, std::size_t n) {
  auto* t = static_cast<volatile unsigned char*>(target);
  const auto* s = static_cast<const volatile unsigned char*>(source);
  if (t <= s || t >= s + n) return memcpy(target, source, n);
  while (n != 0) {
    --n;
    t[n] = s[n];
  }
  return target;
}

int memcmp(const void* a, const void* b, std::size_t n) {
  const auto* x = static_cast<const volatile unsigned char*>(a);
  const auto* y = static_cast<const volatile unsigned char*>(b);
  for (std::size_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

u64 __udivmoddi4(u64 n, u64 d, u64* r) {
  return unsigned_divide(n, d, r);
}
u64 __udivdi3(u64 n, u64 d) {
  return unsigned_divide(n, d, nullptr);
}
u64 __umoddi3(u64 n, u64 d) {
  u64 r;
  unsigned_divide(n, d, &r);
  return r;
}
std::int64_t __divmoddi4(std::int64_t n, std::int64_t d, std::int64_t* r) {
  return signed_divide(n, d, r);
}
std::int64_t __divdi3(std::int64_t n, std::int64_t d) {
  return signed_divide(n, d, nullptr);
}
std::int64_t __moddi3(std::int64_t n, std::int64_t d) {
  std::int64_t r;
  signed_divide(n, d, &r);
  return r;
}

// A call through a Pc whose function is missing cannot happen in a program that links; if it
// does, the machine is in an unknown state and the program ends at once.
void __cxa_pure_virtual() {
  vortelan::dos::stop_coprocessor();
  vortelan::dos::terminate(255);
}

}  // extern "C"
