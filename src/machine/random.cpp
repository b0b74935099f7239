/*
 * A 32-bit linear congruential generator that hands out bits 16 to 30 of each new state; from
 * state 1 the first number is 16838.
 */
#include "machine/random.hpp"

#include "machine/static_data.hpp"

namespace vortelan {

namespace {
VORTELAN_STATIC_DATA std::uint32_t random_state = 1;
}

std::uint16_t random15() {
  random_state = random_state * 1103515245u + 12345u;
  return static_cast<std::uint16_t>((random_state >> 16) & 0x7FFF);
}

void reset_random() {
  random_state = 1;
}

}  // namespace vortelan
