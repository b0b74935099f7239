#pragma once

#include <cstdint>
#include <vector>

#include "host/keys/game_keys.hpp"

namespace vortelan::realtime {

// What a press of a pad's control means.
enum class PadMeaning {
  control,  // the control itself, for the game or the menu, as it goes down or up
  pause,    // Start, pressed and let go on its own
  menu,     // Back and Start held together, or the guide button
  back,     // Back, pressed and let go on its own
  none,     // nothing more: the rest of a press already taken
};

// The pad's small buttons, which the window takes for its own: Start pauses, Back and Start
// together or the guide button open the menu, and Back alone is what it always was, Esc. So
// that a chord never reaches the game as a press of Esc, Back and Start mean what they mean
// only when let go, and the first of the two held when the other goes down makes the chord.
// Each pad's buttons are its own.
class PadButtons {
 public:
  PadMeaning take(std::int32_t pad, keys::PadControl control, bool down);
  void pad_gone(std::int32_t pad);

 private:
  struct Held {
    std::int32_t pad;
    bool back = false;
    bool start = false;
    bool chord = false;  // both were down together: neither means more until both are up
  };
  Held& of(std::int32_t pad);

  std::vector<Held> held_;
};

}  // namespace vortelan::realtime
