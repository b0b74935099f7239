// Sine and cosine for the hosted builds, from the C library, each answer kept by the bits of
// its angle. The death ring asks for the same 360 angles again and again (27,000 calls a death),
// and the libretro core's state loads replay every death of a session, so this takes about a
// third off a headless run and a quarter off a replay without changing a single bit of what
// the game computes.
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "machine/math.hpp"

namespace vortelan {

namespace {

class Memo {
 public:
  // Open addressing: a few places from the angle's hash, the first free one taken; once
  // they are all taken by other angles, the answer is computed and not kept. A free place
  // holds the bits of +0.0, so that angle is never kept.
  template <typename F>
  double get(double x, F compute) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    if (bits == 0) return compute(x);
    std::size_t at = (bits * 0x9E37'79B9'7F4A'7C15ull) >> (64 - place_bits);
    for (int probe = 0; probe < 16; ++probe, at = (at + 1) % entries_.size()) {
      Entry& e = entries_[at];
      if (e.bits == bits) return e.value;
      if (e.bits == 0) {
        e = {bits, compute(x)};
        return e.value;
      }
    }
    return compute(x);
  }

 private:
  // Room for the ring's 360 angles and to spare, in few enough cache lines (10 KB of each
  // table's 16 KB) that both and the video memory mostly stay in the processor's first cache.
  static constexpr int place_bits = 10;
  struct Entry {
    std::uint64_t bits = 0;
    double value = 0;
  };
  std::array<Entry, std::size_t{1} << place_bits> entries_{};
};

// Only the game's thread computes with them.
Memo sines, cosines;

}  // namespace

double sine(double radians) {
  return sines.get(radians, [](double x) { return std::sin(x); });
}
double cosine(double radians) {
  return cosines.get(radians, [](double x) { return std::cos(x); });
}

}  // namespace vortelan
