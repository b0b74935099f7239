#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/keys/game_keys.hpp"
#include "host/keys/held_keys.hpp"

namespace vortelan::realtime {

// A key of the keyboard known by its place, whatever the layout: its make code in scan-code
// set 1, and whether it is one of the keys that the enhanced keyboard added behind an E0
// prefix (the arrows, the right-hand Ctrl and Alt, the keypad's Enter), which share their codes
// with older keys. Every windowed system says its keys this way.
struct KeyPlace {
  std::uint8_t code = 0;
  bool extended = false;

  bool operator==(const KeyPlace&) const = default;
};

// A key going down or up, as the window hears it.
struct KeyEvent {
  KeyPlace place;
  bool down = false;
  bool repeat = false;  // the system's auto-repeat of a held key
  bool alt = false;     // an Alt key is held
};

// What a key does in the window rather than in the game.
enum class HostAction { none, toggle_fullscreen, screenshot };

// The one way from the keyboard and the pads to the game: the window's own keys act on the
// window, and the game's four keys, by their place, are held for it in one HeldKeys with the
// pads' controls as every host maps them, which sends the game the bytes of a PC keyboard in
// scan-code set 1. A held key repeats its make code as a PC keyboard does.
class KeyInput {
 public:
  // What the key does to the window, if it is one of the window's keys and not a repeat.
  static HostAction host_action(const KeyEvent& event);
  // The game's key at the place, if any: Space, Esc, and the top row's 1 and 2.
  static std::optional<keys::GameKey> game_key_at(KeyPlace place);

  // A key of the keyboard for the game: appends the bytes it sends. A key let go while the
  // window did not have the keyboard was let go already, and sends nothing more.
  void key(const KeyEvent& event, std::vector<std::uint8_t>& bytes);
  // A control of a pad (a button, a trigger) going down or up.
  void pad(std::int32_t pad, keys::PadControl control, bool down, std::vector<std::uint8_t>& bytes);
  void pad_gone(std::int32_t pad, std::vector<std::uint8_t>& bytes);
  // The window lost the keyboard, or the game stands: every held key is let go.
  void release_all(std::vector<std::uint8_t>& bytes);

 private:
  keys::HeldKeys held_;
};

}  // namespace vortelan::realtime
