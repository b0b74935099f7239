/*
 * Checks how SDL's scancodes become places on a PC keyboard, each a code with a flag for the E0
 * keys, and how an SDL keyboard event becomes the program's own. The event takes its place from
 * the same mapping, so a key without a place gives no event either.
 */
#include "host/sdl/key_codes.hpp"

#include <gtest/gtest.h>

#include "host/realtime/key_names.hpp"

namespace vortelan::sdl {
namespace {

using realtime::KeyPlace;

TEST(KeyCodes, SdlsKeysSitWhereTheyAreOnAPcKeyboard) {
  struct Case {
    SDL_Scancode scancode;
    KeyPlace place;
  };
  // Several pairs share a code and differ only in the flag: Return and keypad Enter are both 0x1C,
  // keypad 1 and End both 0x4F. Losing the flag would make them one key.
  const Case cases[] = {
      {SDL_SCANCODE_SPACE, {0x39, false}},
      {SDL_SCANCODE_ESCAPE, {0x01, false}},
      {SDL_SCANCODE_1, {0x02, false}},
      {SDL_SCANCODE_2, {0x03, false}},
      {SDL_SCANCODE_A, {0x1E, false}},
      {SDL_SCANCODE_Z, {0x2C, false}},
      {SDL_SCANCODE_RETURN, {0x1C, false}},
      {SDL_SCANCODE_KP_ENTER, {0x1C, true}},
      {SDL_SCANCODE_KP_1, {0x4F, false}},
      {SDL_SCANCODE_KP_2, {0x50, false}},
      {SDL_SCANCODE_END, {0x4F, true}},
      {SDL_SCANCODE_DOWN, {0x50, true}},
      {SDL_SCANCODE_LALT, {0x38, false}},
      {SDL_SCANCODE_RALT, {0x38, true}},
      {SDL_SCANCODE_F10, {0x44, false}},
      {SDL_SCANCODE_F11, {0x57, false}},
      {SDL_SCANCODE_F12, {0x58, false}},
      {SDL_SCANCODE_KP_DIVIDE, {0x35, true}},
      // Pause, behind E1 on a PC, is told apart from Num Lock as the E0 key of its code.
      {SDL_SCANCODE_NUMLOCKCLEAR, {0x45, false}},
      {SDL_SCANCODE_PAUSE, {0x45, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_of(c.scancode), c.place) << SDL_GetScancodeName(c.scancode);
  }
  for (const SDL_Scancode unknown : {SDL_SCANCODE_F13, SDL_SCANCODE_MUTE, SDL_SCANCODE_UNKNOWN}) {
    EXPECT_EQ(place_of(unknown), std::nullopt) << unknown;
  }
}

// Every key that plays in the window can be given to a game's key, and so has a name to be kept
// under in the settings.
TEST(KeyCodes, EveryKeyAPcKeyboardHasHasAName) {
  // Keys without a place are skipped below, so the count keeps the test from passing when place_of
  // finds few or none.
  int named = 0;
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const auto place = place_of(static_cast<SDL_Scancode>(scancode));
    if (!place) continue;
    ++named;
    EXPECT_TRUE(realtime::key_name(*place))
        << SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
  }
  EXPECT_GE(named, 100);
}

TEST(KeyCodes, AnEventSaysItsPlaceWhetherItIsDownARepeatAndWhetherAltIsHeld) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.keysym.scancode = SDL_SCANCODE_RETURN;
  // Only the right Alt's bit is set, so looking at the left one alone would fail here.
  event.keysym.mod = KMOD_RALT;
  event.repeat = 1;
  const auto down = key_event_of(event);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->place, (KeyPlace{0x1C, false}));
  EXPECT_TRUE(down->down && down->repeat && down->alt);

  // The same event is reused with Return still in it; only the type, the modifiers and the repeat
  // change.
  event.type = SDL_KEYUP;
  event.keysym.mod = KMOD_NONE;
  event.repeat = 0;
  const auto up = key_event_of(event);
  ASSERT_TRUE(up);
  EXPECT_FALSE(up->down || up->repeat || up->alt);

  event.keysym.scancode = SDL_SCANCODE_F13;
  EXPECT_FALSE(key_event_of(event));
}

}  // namespace
}  // namespace vortelan::sdl
