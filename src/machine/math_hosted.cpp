// Sine and cosine for the hosted builds, from the C library, each answer kept by the bits of
// its angle. The death ring asks for the same 360 angles again and again (27,000 calls a death),
// and the libretro core's state loads replay every death of a session, so this takes about a
// third off a headless run and a quarter off a replay without changing a single bit of what
// the game computes.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "machine/math.hpp"

namespace vortelan {

namespace {

class Memo {
 public:
  template <typename F>
  double get(double x, F compute) {
    std::uint64_t bits;  // std::bit_cast, which the web build's library does not have yet
    std::memcpy(&bits, &x, sizeof bits);
    // Angles come in the order they came before (the ring's, every time), so the answer
    // kept after the one last given is tried first.
    if (next_ < count_ && kept_[next_].bits == bits) return kept_[next_++].value;
    // Open addressing: a few places from the angle's hash, the first free one taken; once
    // they are all taken by other angles, or nothing more can be kept, the answer is
    // computed and not kept.
    std::size_t at = (bits * 0x9E37'79B9'7F4A'7C15ull) >> (64 - place_bits);
    for (int probe = 0; probe < 16; ++probe, at = (at + 1) % places_.size()) {
      const std::uint16_t place = places_[at];
      if (place == 0) {
        if (count_ == kept_.size()) return compute(x);
        kept_[count_] = {bits, compute(x)};
        places_[at] = ++count_;
        next_ = count_;
        return kept_[count_ - 1].value;
      }
      if (kept_[place - 1].bits == bits) {
        next_ = place;
        return kept_[place - 1].value;
      }
    }
    return compute(x);
  }

 private:
  struct Answer {
    std::uint64_t bits = 0;
    double value = 0;
  };
  // Room for the ring's 360 angles and to spare. The answers lie in the order they were
  // first asked for, so that the ring reads them from one stretch of memory, a few KB that
  // stays in the processor's first cache beside the video memory.
  static constexpr int place_bits = 10;
  std::array<Answer, 512> kept_{};
  std::array<std::uint16_t, std::size_t{1} << place_bits> places_{};  // 1 + where in kept_
  std::uint16_t count_ = 0;
  std::uint16_t next_ = 0;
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
