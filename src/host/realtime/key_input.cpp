#include "host/realtime/key_input.hpp"

namespace vortelan::realtime {

namespace {

// The window's own keys, by their place.
constexpr KeyPlace enter{0x1C, false};
constexpr KeyPlace keypad_enter{0x1C, true};
constexpr KeyPlace f11{0x57, false};
constexpr KeyPlace f12{0x58, false};

// A hold of the keyboard, told apart by the key's place.
std::int32_t control_of(KeyPlace place) {
  return place.code | (place.extended ? 0x100 : 0);
}

}  // namespace

HostAction KeyInput::host_action(const KeyEvent& event) {
  if (!event.down || event.repeat) return HostAction::none;
  if (event.place == f11 || (event.alt && (event.place == enter || event.place == keypad_enter))) {
    return HostAction::toggle_fullscreen;
  }
  if (event.place == f12) return HostAction::screenshot;
  return HostAction::none;
}

std::optional<keys::GameKey> KeyInput::game_key_at(KeyPlace place) {
  // The game's keys were on the keyboard before its E0 keys were.
  if (place.extended) return std::nullopt;
  return keys::key_of_make_code(place.code);
}

void KeyInput::key(const KeyEvent& event, std::vector<std::uint8_t>& bytes) {
  const auto key = game_key_at(event.place);
  if (!key) return;
  if (event.down) {
    held_.press(keys::keyboard_device, control_of(event.place), *key, event.repeat, bytes);
  } else {
    held_.release(keys::keyboard_device, control_of(event.place), bytes);
  }
}

void KeyInput::pad(std::int32_t pad, keys::PadControl control, bool down,
                   std::vector<std::uint8_t>& bytes) {
  const auto key = keys::pad_key(control);
  if (!key) return;
  if (down) {
    held_.press(pad, static_cast<std::int32_t>(control), *key, false, bytes);
  } else {
    held_.release(pad, static_cast<std::int32_t>(control), bytes);
  }
}

void KeyInput::pad_gone(std::int32_t pad, std::vector<std::uint8_t>& bytes) {
  held_.release_device(pad, bytes);
}

void KeyInput::release_all(std::vector<std::uint8_t>& bytes) {
  held_.release_all(bytes);
}

}  // namespace vortelan::realtime
