/*
 * Looks keys up in the constant tables of the header, by scan code, script name or pad control;
 * each search takes the first matching row and gives nullopt when there is none.
 */
#include "host/keys/game_keys.hpp"

namespace vortelan::keys {

std::optional<GameKey> key_of_make_code(std::uint8_t byte) {
  for (const GameKeyNames& names : game_keys) {
    if (names.make == byte) return names.key;
  }
  return std::nullopt;
}

// Clearing the break bit turns a break code into its make code and leaves a make code as it is.
std::optional<GameKey> key_of_scan_code(std::uint8_t byte) {
  return key_of_make_code(static_cast<std::uint8_t>(byte & ~scan_break_bit));
}

std::optional<GameKey> key_named(std::string_view script_name) {
  for (const GameKeyNames& names : game_keys) {
    if (names.script == script_name) return names.key;
  }
  return std::nullopt;
}

std::optional<GameKey> pad_key(PadControl control) {
  for (const PadBinding& binding : pad_bindings) {
    if (binding.control == control) return binding.key;
  }
  return std::nullopt;
}

}  // namespace vortelan::keys
