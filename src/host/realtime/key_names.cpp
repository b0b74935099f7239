/*
 * Translates between a key's place, its name in the settings and its label in the menu. One
 * constant table serves both directions: each pair of code and prefix occurs once and so does each
 * name, so key_name() and key_named() undo each other. Both search from the top and return nothing
 * when no row fits. key_label() builds on key_name(), and window_key() needs no table.
 */
#include "host/realtime/key_names.hpp"

#include <cstdint>

namespace vortelan::realtime {

namespace {

struct Named {
  std::uint8_t code;  // in scan-code set 1
  bool extended;      // behind an E0 prefix
  // Lower-case letters, digits and '-' only, which is what key_label() can turn into a label. A
  // name changed here no longer matches the one in settings already stored.
  std::string_view name;
};

// clang-format off
constexpr Named names[] = {
//  set 1  E0     name
    {0x01, false, "esc"},
    {0x02, false, "1"},
    {0x03, false, "2"},
    {0x04, false, "3"},
    {0x05, false, "4"},
    {0x06, false, "5"},
    {0x07, false, "6"},
    {0x08, false, "7"},
    {0x09, false, "8"},
    {0x0A, false, "9"},
    {0x0B, false, "0"},
    {0x0C, false, "minus"},
    {0x0D, false, "equals"},
    {0x0E, false, "backspace"},
    {0x0F, false, "tab"},
    {0x10, false, "q"},
    {0x11, false, "w"},
    {0x12, false, "e"},
    {0x13, false, "r"},
    {0x14, false, "t"},
    {0x15, false, "y"},
    {0x16, false, "u"},
    {0x17, false, "i"},
    {0x18, false, "o"},
    {0x19, false, "p"},
    {0x1A, false, "left-bracket"},
    {0x1B, false, "right-bracket"},
    {0x1C, false, "enter"},
    {0x1D, false, "left-ctrl"},
    {0x1E, false, "a"},
    {0x1F, false, "s"},
    {0x20, false, "d"},
    {0x21, false, "f"},
    {0x22, false, "g"},
    {0x23, false, "h"},
    {0x24, false, "j"},
    {0x25, false, "k"},
    {0x26, false, "l"},
    {0x27, false, "semicolon"},
    {0x28, false, "apostrophe"},
    {0x29, false, "grave"},
    {0x2A, false, "left-shift"},
    {0x2B, false, "backslash"},
    {0x2C, false, "z"},
    {0x2D, false, "x"},
    {0x2E, false, "c"},
    {0x2F, false, "v"},
    {0x30, false, "b"},
    {0x31, false, "n"},
    {0x32, false, "m"},
    {0x33, false, "comma"},
    {0x34, false, "period"},
    {0x35, false, "slash"},
    {0x36, false, "right-shift"},
    {0x37, false, "keypad-multiply"},
    {0x38, false, "left-alt"},
    {0x39, false, "space"},
    {0x3A, false, "caps-lock"},
    {0x3B, false, "f1"},
    {0x3C, false, "f2"},
    {0x3D, false, "f3"},
    {0x3E, false, "f4"},
    {0x3F, false, "f5"},
    {0x40, false, "f6"},
    {0x41, false, "f7"},
    {0x42, false, "f8"},
    {0x43, false, "f9"},
    {0x44, false, "f10"},
    {0x45, false, "num-lock"},
    {0x46, false, "scroll-lock"},
    {0x47, false, "keypad-7"},
    {0x48, false, "keypad-8"},
    {0x49, false, "keypad-9"},
    {0x4A, false, "keypad-minus"},
    {0x4B, false, "keypad-4"},
    {0x4C, false, "keypad-5"},
    {0x4D, false, "keypad-6"},
    {0x4E, false, "keypad-plus"},
    {0x4F, false, "keypad-1"},
    {0x50, false, "keypad-2"},
    {0x51, false, "keypad-3"},
    {0x52, false, "keypad-0"},
    {0x53, false, "keypad-period"},
    {0x56, false, "less-than"},
    {0x57, false, "f11"},
    {0x58, false, "f12"},
    {0x1C, true,  "keypad-enter"},
    {0x1D, true,  "right-ctrl"},
    {0x35, true,  "keypad-divide"},
    {0x37, true,  "print-screen"},
    {0x38, true,  "right-alt"},
    {0x45, true,  "pause"},
    {0x47, true,  "home"},
    {0x48, true,  "up"},
    {0x49, true,  "page-up"},
    {0x4B, true,  "left"},
    {0x4D, true,  "right"},
    {0x4F, true,  "end"},
    {0x50, true,  "down"},
    {0x51, true,  "page-down"},
    {0x52, true,  "insert"},
    {0x53, true,  "delete"},
    {0x5B, true,  "left-windows"},
    {0x5C, true,  "right-windows"},
    {0x5D, true,  "menu"},
};
// clang-format on

}  // namespace

// The view points at a string literal in the table, so it stays valid for the whole run.
std::optional<std::string_view> key_name(KeyPlace place) {
  for (const Named& named : names) {
    // The code alone is not enough: 0x48 is keypad-8 without the prefix and up with it.
    if (named.code == place.code && named.extended == place.extended) return named.name;
  }
  return std::nullopt;
}

std::optional<KeyPlace> key_named(std::string_view name) {
  for (const Named& named : names) {
    // The match is exact, so "Space" or "left ctrl" finds nothing where "space" and "left-ctrl"
    // do.
    if (named.name == name) return KeyPlace{named.code, named.extended};
  }
  return std::nullopt;
}

std::string key_label(KeyPlace place) {
  const auto name = key_name(place);
  // A place with no row still gets something to show, so callers need not handle a missing name.
  if (!name) return "?";
  std::string label(*name);
  for (char& c : label) {
    if (c == '-') c = ' ';
    // The letters are shifted by hand, which keeps the result the same in every locale; digits and
    // the new spaces pass unchanged, so "keypad-5" becomes "KEYPAD 5".
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return label;
}

// Must agree with the keys KeyInput::host_action() acts on by themselves. Enter and the keypad's
// Enter are left out because they act on the window only together with Alt.
bool window_key(KeyPlace place) {
  return place == key_f1 || place == key_f11 || place == key_f12 || place == key_p ||
         place == key_pause;
}

}  // namespace vortelan::realtime
