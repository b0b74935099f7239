// Sine and cosine for the core: FSIN and FCOS where the start-up found a coprocessor, the
// software routines otherwise.

#include <cstdint>

#include "host/dos/coprocessor.hpp"
#include "host/dos/sine_cosine.hpp"
#include "machine/math.hpp"

#if !VORTELAN_DOS_SOFTWARE_FLOAT
#include "host/dos/x87.hpp"
#endif

namespace vortelan {

namespace {

using dos::SineAndCosine;

// A software sine costs as much as a few thousand additions, and the death ring asks for the
// same 360 angles ring after ring, the sine and then the cosine of each: so each angle's pair
// is kept once computed, in an open-addressed table with room for the ring's angles and some
// to spare. Once it is nearly full, further angles are computed each time they come.
struct Memo {
  static constexpr std::uint16_t capacity = 400;
  // An entry's key is the complement of the angle's bits, so that the zeroed table is empty:
  // the complement of 0 is a NaN, whose sine is never kept.
  struct Entry {
    std::uint64_t key;
    SineAndCosine value;
  };
  Entry entries[capacity];
  std::uint16_t used;
};
Memo memo;

bool is_finite(std::uint64_t bits) {
  return (bits & 0x7FF0000000000000ull) != 0x7FF0000000000000ull;
}

SineAndCosine software(double radians) {
  const auto bits = __builtin_bit_cast(std::uint64_t, radians);
  if (!is_finite(bits)) return dos::software_sine_and_cosine(radians);
  const std::uint64_t key = ~bits;
  // The angle's bits folded and scattered over the table.
  const std::uint32_t mixed =
      (static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32)) * 0x9E3779B1u;
  auto slot =
      static_cast<std::uint16_t>((static_cast<std::uint64_t>(mixed) * Memo::capacity) >> 32);
  while (memo.entries[slot].key != 0) {
    if (memo.entries[slot].key == key) return memo.entries[slot].value;
    if (++slot == Memo::capacity) slot = 0;
  }
  const SineAndCosine value = dos::software_sine_and_cosine(radians);
  // One entry stays empty, which ends every search.
  if (memo.used < Memo::capacity - 1) {
    memo.entries[slot] = {key, value};
    ++memo.used;
  }
  return value;
}

}  // namespace

double sine(double radians) {
#if !VORTELAN_DOS_SOFTWARE_FLOAT
  if (dos::use_coprocessor()) return dos::x87::sine(radians);
#endif
  return software(radians).sine;
}

double cosine(double radians) {
#if !VORTELAN_DOS_SOFTWARE_FLOAT
  if (dos::use_coprocessor()) return dos::x87::cosine(radians);
#endif
  return software(radians).cosine;
}

}  // namespace vortelan
