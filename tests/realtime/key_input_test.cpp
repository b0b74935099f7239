#include "host/realtime/key_input.hpp"

#include <gtest/gtest.h>

namespace vortelan::realtime {
namespace {

using Bytes = std::vector<std::uint8_t>;

KeyEvent down(KeyPlace place, bool alt = false, bool repeat = false) {
  return {place, true, repeat, alt};
}
KeyEvent up(KeyPlace place) {
  return {place, false, false, false};
}

TEST(KeyInput, TheGamesKeysAreKnownByTheirPlaceAndSendMakeRepeatsAndBreak) {
  for (const std::uint8_t make : {0x39, 0x01, 0x02, 0x03}) {
    KeyInput keys;
    Bytes bytes;
    keys.key(down({make, false}), bytes);
    keys.key(down({make, false}, false, true), bytes);
    keys.key(up({make, false}), bytes);
    EXPECT_EQ(bytes, (Bytes{make, make, static_cast<std::uint8_t>(make | 0x80)})) << int(make);
  }
}

TEST(KeyInput, TheKeypadExtendedKeysAndOtherKeysSendNothing) {
  KeyInput keys;
  Bytes bytes;
  // The keypad's 1 and 2, keys behind E0 that share a game key's code, a letter, Enter, Alt.
  for (const KeyPlace place :
       {KeyPlace{0x4F, false}, KeyPlace{0x50, false}, KeyPlace{0x39, true}, KeyPlace{0x01, true},
        KeyPlace{0x1E, false}, KeyPlace{0x1C, false}, KeyPlace{0x38, false}}) {
    keys.key(down(place), bytes);
    keys.key(up(place), bytes);
    EXPECT_EQ(keys.game_key_at(place), std::nullopt) << int(place.code);
  }
  EXPECT_TRUE(bytes.empty());
}

TEST(KeyInput, TheWindowsOwnKeysActOnceAPress) {
  struct Case {
    KeyEvent event;
    HostAction action;
  };
  const Case cases[] = {
      {down({0x57, false}), HostAction::toggle_fullscreen},        // F11
      {down({0x1C, false}, true), HostAction::toggle_fullscreen},  // Alt+Enter
      {down({0x1C, true}, true), HostAction::toggle_fullscreen},   // Alt+keypad Enter
      {down({0x58, false}), HostAction::screenshot},               // F12
      {down({0x58, false}, true), HostAction::screenshot},         // Alt+F12
      {down({0x3B, false}), HostAction::menu},                     // F1
      {down({0x19, false}), HostAction::pause},                    // P
      {down({0x45, true}), HostAction::pause},                     // Pause
      {down({0x45, false}), HostAction::none},                     // Num Lock
      {down({0x19, false}, false, true), HostAction::none},        // P held
      {down({0x57, false}, false, true), HostAction::none},        // a repeat
      {down({0x1C, false}, true, true), HostAction::none},
      {down({0x58, false}, false, true), HostAction::none},
      {down({0x1C, false}), HostAction::none},  // Enter alone
      {up({0x57, false}), HostAction::none},
      {down({0x39, false}), HostAction::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyInput::host_action(c.event), c.action)
        << int(c.event.place.code) << (c.event.alt ? " with Alt" : "");
  }
}

// Keys given to the game's keys play them with the game's own codes, so that a recording
// replays the same on any keyboard; the keys they had before play nothing.
TEST(KeyInput, KeysGivenToTheGamesKeysSendThoseKeysCodes) {
  KeyInput keys;
  KeyMap places = default_key_map();
  places[keys::index_of(keys::GameKey::space)] = {0x10, false};  // Q
  places[keys::index_of(keys::GameKey::escape)] = {0x48, true};  // the up arrow
  keys.set_places(places);
  Bytes bytes;
  keys.key(down({0x39, false}), bytes);
  keys.key(up({0x39, false}), bytes);
  keys.key(down({0x01, false}), bytes);
  keys.key(up({0x01, false}), bytes);
  EXPECT_TRUE(bytes.empty());
  keys.key(down({0x10, false}), bytes);
  keys.key(down({0x48, true}), bytes);
  keys.key(up({0x10, false}), bytes);
  keys.key(up({0x48, true}), bytes);
  keys.key(down({0x02, false}), bytes);
  EXPECT_EQ(bytes, (Bytes{0x39, 0x01, 0xB9, 0x81, 0x02}));
}

TEST(KeyInput, LettingGoOfEverythingBreaksEachHeldKeyOnceAndTheirLateReleasesSendNothing) {
  KeyInput keys;
  Bytes bytes;
  keys.key(down({0x39, false}), bytes);
  keys.key(down({0x03, false}), bytes);
  keys.pad(4, keys::PadControl::face_left, true, bytes);
  bytes.clear();
  keys.release_all(bytes);
  EXPECT_EQ(bytes, (Bytes{0xB9, 0x82, 0x83}));
  bytes.clear();
  keys.release_all(bytes);
  keys.key(up({0x39, false}), bytes);
  keys.pad(4, keys::PadControl::face_left, false, bytes);
  EXPECT_TRUE(bytes.empty());
  // A key pressed again afterwards works as before.
  keys.key(down({0x39, false}), bytes);
  keys.key(up({0x39, false}), bytes);
  EXPECT_EQ(bytes, (Bytes{0x39, 0xB9}));
}

}  // namespace
}  // namespace vortelan::realtime
