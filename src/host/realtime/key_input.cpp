#include "host/realtime/key_input.hpp"

#include "machine/keyboard.hpp"

namespace vortelan::realtime {

namespace {

// The window's own keys, by their place.
constexpr KeyPlace enter{0x1C, false};
constexpr KeyPlace keypad_enter{0x1C, true};
constexpr KeyPlace f11{0x57, false};
constexpr KeyPlace f12{0x58, false};

struct GameKeyPlace {
  KeyPlace place;
  GameKey key;
};
// clang-format off
constexpr GameKeyPlace game_keys[] = {
//   place                  key
    {{scan_space,  false},  GameKey::space},
    {{scan_escape, false},  GameKey::escape},
    {{scan_1,      false},  GameKey::one},
    {{scan_2,      false},  GameKey::two},
};
// clang-format on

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

const GameKey* KeyInput::game_key_at(KeyPlace place) {
  for (const GameKeyPlace& key : game_keys) {
    if (key.place == place) return &key.key;
  }
  return nullptr;
}

void KeyInput::key(const KeyEvent& event, std::vector<std::uint8_t>& bytes) {
  const GameKey* key = game_key_at(event.place);
  if (key == nullptr) return;
  if (event.down) {
    held_.press(keyboard_device, control_of(event.place), *key, event.repeat, bytes);
  } else {
    held_.release(keyboard_device, control_of(event.place), bytes);
  }
}

void KeyInput::pad(std::int32_t pad, std::int32_t control, GameKey key, bool down,
                   std::vector<std::uint8_t>& bytes) {
  if (down) {
    held_.press(pad, control, key, false, bytes);
  } else {
    held_.release(pad, control, bytes);
  }
}

void KeyInput::pad_gone(std::int32_t pad, std::vector<std::uint8_t>& bytes) {
  held_.release_device(pad, bytes);
}

void KeyInput::release_all(std::vector<std::uint8_t>& bytes) {
  held_.release_all(bytes);
}

}  // namespace vortelan::realtime
