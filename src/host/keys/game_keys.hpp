#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/keyboard.hpp"

namespace vortelan::keys {

// The four keys the game reads, in the order their bytes go out when several change at once.
enum class GameKey : std::uint8_t { space, escape, one, two };
inline constexpr std::size_t game_key_count = 4;

constexpr std::size_t index_of(GameKey key) {
  return static_cast<std::size_t>(key);
}

// Which of the game's keys are down, by index_of().
using KeySet = std::array<bool, game_key_count>;

// How each key is known: its make code in scan-code set 1 (the break code is make |
// scan_break_bit), its name in the headless host's scripts, and the `code` a browser's keyboard
// events give it. Every name stands for a place on the keyboard, not a letter of a layout: the
// top row's 1 and 2, never the keypad's.
struct GameKeyNames {
  GameKey key;
  std::uint8_t make;
  std::string_view script;
  std::string_view web_code;
};

// clang-format off
inline constexpr std::array<GameKeyNames, game_key_count> game_keys = {{
//  key              make         script   web_code
    {GameKey::space,  scan_space,  "space", "Space"},
    {GameKey::escape, scan_escape, "esc",   "Escape"},
    {GameKey::one,    scan_1,      "1",     "Digit1"},
    {GameKey::two,    scan_2,      "2",     "Digit2"},
}};
// clang-format on
static_assert(
    [] {
      for (std::size_t i = 0; i < game_keys.size(); ++i) {
        if (index_of(game_keys[i].key) != i) return false;
      }
      return true;
    }(),
    "the rows of game_keys are in the order of GameKey");

constexpr std::uint8_t make_code(GameKey key) {
  return game_keys[index_of(key)].make;
}
constexpr std::uint8_t break_code(GameKey key) {
  return static_cast<std::uint8_t>(make_code(key) | scan_break_bit);
}
constexpr std::string_view script_name(GameKey key) {
  return game_keys[index_of(key)].script;
}

// The key whose make code the byte is; none for any other byte.
std::optional<GameKey> key_of_make_code(std::uint8_t byte);
// The key whose make or break code the byte is; none for any other byte.
std::optional<GameKey> key_of_scan_code(std::uint8_t byte);
// The key of a script's name, as written there (case counts).
std::optional<GameKey> key_named(std::string_view script_name);

// A game controller's controls by their place, in the terms every pad API has: the four face
// buttons by where they sit, whatever letters or shapes they carry.
enum class PadControl : std::uint8_t {
  face_bottom,
  face_right,
  face_left,
  face_top,
  dpad_up,
  dpad_down,
  dpad_left,
  dpad_right,
  left_trigger,
  right_trigger,
  back,  // Back, Select, View, Share: the small button left of centre
  start,
  guide,
};

struct PadBinding {
  PadControl control;
  GameKey key;
};

// What a pad's controls hold on every host. Any control not here holds nothing.
// clang-format off
inline constexpr std::array<PadBinding, 8> pad_bindings = {{
//  control                    key
    {PadControl::face_bottom,   GameKey::space},
    {PadControl::right_trigger, GameKey::space},
    {PadControl::face_left,     GameKey::one},
    {PadControl::dpad_left,     GameKey::one},
    {PadControl::face_top,      GameKey::two},
    {PadControl::dpad_right,    GameKey::two},
    {PadControl::face_right,    GameKey::escape},
    {PadControl::back,          GameKey::escape},
}};
// clang-format on

std::optional<GameKey> pad_key(PadControl control);

// What a pad's controls hold beside those in a libretro frontend, where pausing is the
// frontend's own: Start is a game key there, and moves on as Space does (at the title, on to the
// mode menu). A desktop host keeps Start for itself.
// clang-format off
inline constexpr std::array<PadBinding, 1> frontend_pad_bindings = {{
//  control                    key
    {PadControl::start,         GameKey::space},
}};
// clang-format on

}  // namespace vortelan::keys
