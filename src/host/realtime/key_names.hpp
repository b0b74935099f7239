#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/realtime/key_input.hpp"

namespace vortelan::realtime {

// The name of a key by its place, as the settings file writes it: lower case, words joined by
// '-' ("space", "left-ctrl", "keypad-5"); nothing for a place no PC key has.
std::optional<std::string_view> key_name(KeyPlace place);
// The place of a key the settings file names.
std::optional<KeyPlace> key_named(std::string_view name);
// The name as the menu shows it: upper case, with spaces ("LEFT CTRL").
std::string key_label(KeyPlace place);

// Whether the key is one of the window's own (F1, F11, F12, P, Pause), which no game key may
// take.
bool window_key(KeyPlace place);

}  // namespace vortelan::realtime
