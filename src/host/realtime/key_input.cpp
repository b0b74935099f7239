/*
 * Sorts key events into window actions and game bytes. host_action() is static and keeps no state,
 * while key() and pad() look up a game key and pass the hold to the one HeldKeys they share, which
 * decides what bytes go out. The caller chooses which of the two paths an event takes.
 */
#include "host/realtime/key_input.hpp"

namespace vortelan::realtime {

namespace {

// A hold of the keyboard, told apart by the key's place.
std::int32_t control_of(KeyPlace place) {
  // The prefix goes above the code's eight bits: Enter is 0x1C and the keypad's Enter 0x11C.
  return place.code | (place.extended ? 0x100 : 0);
}

}  // namespace

KeyMap default_key_map() {
  KeyMap map{};
  for (const keys::GameKeyNames& key : keys::game_keys) {
    map[keys::index_of(key.key)] = KeyPlace{key.make, false};
  }
  return map;
}

HostAction KeyInput::host_action(const KeyEvent& event) {
  // Without the repeat test, a held F11 would switch full screen back and forth.
  if (!event.down || event.repeat) return HostAction::none;
  if (event.place == key_f11 ||
      (event.alt && (event.place == key_enter || event.place == key_keypad_enter))) {
    return HostAction::toggle_fullscreen;
  }
  if (event.place == key_f12) return HostAction::screenshot;
  if (event.place == key_p || event.place == key_pause) return HostAction::pause;
  if (event.place == key_f1) return HostAction::menu;
  return HostAction::none;
}

std::optional<keys::GameKey> KeyInput::game_key_at(KeyPlace place) const {
  for (const keys::GameKeyNames& key : keys::game_keys) {
    if (places_[keys::index_of(key.key)] == place) return key.key;
  }
  return std::nullopt;
}

void KeyInput::key(const KeyEvent& event, std::vector<std::uint8_t>& bytes) {
  // A release needs the same lookup as its press, so if the places changed in between, it could
  // find no key here and the hold would stay.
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
