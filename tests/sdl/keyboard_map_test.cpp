/*
 * Feeds made-up key events to a KeyboardMap and checks two results: the scan code bytes it appends
 * for the game and the action it returns for the window. The map works on a HeldKeys that each
 * test owns and passes in, so a test can also release the held keys directly, without a key event.
 * Bytes pile up in one vector across calls, so a test that wants only the later ones clears it
 * first.
 */
#include "host/sdl/keyboard_map.hpp"

#include <gtest/gtest.h>

namespace vortelan::realtime {
namespace {

using Bytes = std::vector<std::uint8_t>;
using keys::HeldKeys;

KeyEvent down(SDL_Scancode code, std::uint16_t modifiers = KMOD_NONE, bool repeat = false) {
  return {code, modifiers, true, repeat};
}
KeyEvent up(SDL_Scancode code) {
  return {code, KMOD_NONE, false, false};
}

struct GameKey {
  SDL_Scancode code;
  std::uint8_t make;
};

class GameKeys : public ::testing::TestWithParam<GameKey> {};

// A repeat sends the make again, and the break is the make with its top bit set: Space gives 0x39,
// 0x39, 0xB9.
TEST_P(GameKeys, SendMakeRepeatedMakesAndBreakInScanCodeSetOne) {
  HeldKeys held;
  KeyboardMap keys(held);
  Bytes bytes;
  EXPECT_EQ(keys.translate(down(GetParam().code), bytes), HostAction::none);
  keys.translate(down(GetParam().code, KMOD_NONE, true), bytes);
  keys.translate(up(GetParam().code), bytes);
  const std::uint8_t make = GetParam().make;
  // The cast is needed because make | 0x80 is an int, which a braced list of bytes would reject as
  // narrowing.
  EXPECT_EQ(bytes, (Bytes{make, make, static_cast<std::uint8_t>(make | 0x80)}));
}

INSTANTIATE_TEST_SUITE_P(SpaceEscOneTwo, GameKeys,
                         ::testing::Values(GameKey{SDL_SCANCODE_SPACE, 0x39},
                                           GameKey{SDL_SCANCODE_ESCAPE, 0x01},
                                           GameKey{SDL_SCANCODE_1, 0x02},
                                           GameKey{SDL_SCANCODE_2, 0x03}));

TEST(KeyboardMap, OtherKeysAndTheKeypadSendNothing) {
  HeldKeys held;
  KeyboardMap keys(held);
  Bytes bytes;
  for (const SDL_Scancode code : {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_A,
                                  SDL_SCANCODE_3, SDL_SCANCODE_RETURN, SDL_SCANCODE_LALT}) {
    EXPECT_EQ(keys.translate(down(code), bytes), HostAction::none);
    keys.translate(up(code), bytes);
  }
  EXPECT_TRUE(bytes.empty());
}

TEST(KeyboardMap, WindowKeysActOnTheWindowAndNeverReachTheGame) {
  struct Case {
    KeyEvent event;
    HostAction action;
  };
  const Case cases[] = {
      {down(SDL_SCANCODE_F11), HostAction::toggle_fullscreen},
      {down(SDL_SCANCODE_RETURN, KMOD_LALT), HostAction::toggle_fullscreen},
      {down(SDL_SCANCODE_KP_ENTER, KMOD_RALT), HostAction::toggle_fullscreen},
      {down(SDL_SCANCODE_F12), HostAction::screenshot},
      {down(SDL_SCANCODE_F12, KMOD_LALT), HostAction::screenshot},
      // A held key's repeats do not switch again and again.
      {down(SDL_SCANCODE_F11, KMOD_NONE, true), HostAction::none},
      {down(SDL_SCANCODE_RETURN, KMOD_LALT, true), HostAction::none},
      {down(SDL_SCANCODE_F12, KMOD_NONE, true), HostAction::none},
      {down(SDL_SCANCODE_RETURN), HostAction::none},
  };
  // One map serves all the cases with no releases between them. The second plain F12 press still
  // takes a screenshot, so it is the event's repeat flag that silences a held key.
  HeldKeys held;
  KeyboardMap keys(held);
  for (const Case& c : cases) {
    Bytes bytes;
    EXPECT_EQ(keys.translate(c.event, bytes), c.action) << c.event.scancode;
    EXPECT_TRUE(bytes.empty());
  }
}

TEST(KeyboardMap, LosingTheKeyboardLetsGoOfEveryHeldKeyOnce) {
  HeldKeys held;
  KeyboardMap keys(held);
  Bytes bytes;
  keys.translate(down(SDL_SCANCODE_SPACE), bytes);
  keys.translate(down(SDL_SCANCODE_2), bytes);
  // Key 1 is let go before the loss, so its break, 0x82, must not come again from release_all.
  keys.translate(down(SDL_SCANCODE_1), bytes);
  keys.translate(up(SDL_SCANCODE_1), bytes);
  bytes.clear();
  held.release_all(bytes);
  // The breaks are expected in the order of the presses: Space, then 2.
  EXPECT_EQ(bytes, (Bytes{0xB9, 0x83}));
  // The system's own releases that follow send nothing more, nor does a second loss.
  bytes.clear();
  keys.translate(up(SDL_SCANCODE_SPACE), bytes);
  keys.translate(up(SDL_SCANCODE_2), bytes);
  held.release_all(bytes);
  EXPECT_TRUE(bytes.empty());
  // A key pressed again afterwards works as before.
  keys.translate(down(SDL_SCANCODE_SPACE), bytes);
  keys.translate(up(SDL_SCANCODE_SPACE), bytes);
  EXPECT_EQ(bytes, (Bytes{0x39, 0xB9}));
}

}  // namespace
}  // namespace vortelan::realtime
