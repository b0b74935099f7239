#pragma once

#include <optional>

#include "host/realtime/held_keys.hpp"

namespace vortelan::web {

// The game's keys as the page's inputs name them: a key by its place on the keyboard (its
// KeyboardEvent.code, so that the keypad's digits are other keys), and a pad's button by its
// index in the Standard Gamepad layout.
const char* key_event_code(realtime::GameKey key);
std::optional<realtime::GameKey> standard_pad_key(int button);

}  // namespace vortelan::web
