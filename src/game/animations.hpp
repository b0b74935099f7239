#pragma once

#include <cstdint>

namespace vortelan {

// Two trails of smoke rise from the open mouth to a low random buzz.
void exhale_smoke();

// The head bursts in a growing ring, "UMRLI STE", and a new record with its fanfare.
void death_sequence();

// Slightly larger than pi / 180; the ring's pixels depend on it.
inline constexpr double degree_in_radians = 3.141592654 / 180;

// Point i of the death ring of radius r, pushed k pixels down and to the right.
struct RingPoint {
  std::int16_t x, y;
  friend constexpr bool operator==(RingPoint, RingPoint) = default;
};
RingPoint ring_point(std::uint16_t i, std::uint16_t r, std::uint16_t k);

}  // namespace vortelan
