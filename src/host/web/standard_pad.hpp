#pragma once

#include <optional>

#include "host/keys/game_keys.hpp"

namespace vortelan::web {

// A pad's button by its index in the Standard Gamepad layout, as a browser reports a pad with
// the standard mapping; none for the buttons that no pad API names alike (the shoulders and the
// sticks' presses) and for indices past the layout's.
std::optional<keys::PadControl> standard_pad_control(int button);

}  // namespace vortelan::web
