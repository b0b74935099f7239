#pragma once

#include <cstdint>

namespace vortelan::realtime {

// Why the game stands still: the window is away (minimised, or without the keyboard, unless
// the player plays on), the system's loop moves it, the player paused the game, or the menu is
// open. Each reason comes and goes on its own, and the game stands while any holds.
enum class StandReason : std::uint8_t { away, moving, paused, menu };

class Standstill {
 public:
  // Sets or clears the reason; true when that changed whether the game stands.
  bool set(StandReason reason, bool holds) {
    const bool before = standing();
    const unsigned bit = 1u << static_cast<unsigned>(reason);
    reasons_ = holds ? reasons_ | bit : reasons_ & ~bit;
    return standing() != before;
  }
  bool standing() const { return reasons_ != 0; }
  bool holds(StandReason reason) const {
    return (reasons_ & (1u << static_cast<unsigned>(reason))) != 0;
  }

 private:
  unsigned reasons_ = 0;
};

}  // namespace vortelan::realtime
