#pragma once

#include <array>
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

// The window's own keys by their place. Pause, which a PC keyboard sends behind an E1 prefix,
// is said as the E0 key 0x45, which no other key is; Num Lock is the plain 0x45.
inline constexpr KeyPlace key_enter{0x1C, false};
inline constexpr KeyPlace key_keypad_enter{0x1C, true};
inline constexpr KeyPlace key_f1{0x3B, false};
inline constexpr KeyPlace key_f11{0x57, false};
inline constexpr KeyPlace key_f12{0x58, false};
inline constexpr KeyPlace key_p{0x19, false};
inline constexpr KeyPlace key_pause{0x45, true};

// A key going down or up, as the window hears it.
struct KeyEvent {
  KeyPlace place;
  bool down = false;
  bool repeat = false;  // the system's auto-repeat of a held key
  bool alt = false;     // an Alt key is held
};

// Which key of the keyboard plays each of the game's keys, by keys::index_of().
using KeyMap = std::array<KeyPlace, keys::game_key_count>;

// The game's own keys: Space, Esc and the top row's 1 and 2.
KeyMap default_key_map();

// What a key does in the window rather than in the game.
enum class HostAction { none, toggle_fullscreen, screenshot, pause, menu };

// The one way from the keyboard and the pads to the game: the window's own keys act on the
// window, and the game's four keys, by the places the player gave them (Space, Esc and the top
// row's 1 and 2 unless changed), are held for it in one HeldKeys with the pads' controls as
// every host maps them, which sends the game the bytes of a PC keyboard in scan-code set 1:
// the game's own keys' codes, whichever keys play them. A held key repeats its make code as a
// PC keyboard does.
class KeyInput {
 public:
  // What the key does to the window, if it is one of the window's keys and not a repeat.
  static HostAction host_action(const KeyEvent& event);
  // The game's key at the place, if any.
  std::optional<keys::GameKey> game_key_at(KeyPlace place) const;
  // The places of the game's keys from now on, by keys::index_of(); only while none is held.
  void set_places(const KeyMap& places) { places_ = places; }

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
  KeyMap places_ = default_key_map();
};

}  // namespace vortelan::realtime
