/*
 * Checks that HeldKeys merges several devices and controls into one state per game key. A key's
 * first holder appends its make code and its last one to let go appends the break, which is the
 * make with 0x80 added: 0x39 and 0xB9 for Space, 0x02 and 0x82 for 1. Calls append to the same
 * bytes, so each expectation covers everything sent since the last clear.
 */
#include "host/realtime/held_keys.hpp"

#include <gtest/gtest.h>

namespace vortelan::realtime {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::int32_t pad = 7;
constexpr std::int32_t other_pad = 8;
// Both pads use button_x under the same number, so a holder has to be told apart by its device as
// well.
constexpr std::int32_t space_bar = 44, button_a = 0, right_trigger = 100, button_x = 2;

TEST(HeldKeys, AKeyHeldFromTwoPlacesIsOneMakeAndOneBreak) {
  HeldKeys held;
  Bytes bytes;
  held.press(keyboard_device, space_bar, GameKey::space, false, bytes);
  held.press(pad, button_a, GameKey::space, false, bytes);
  held.press(pad, right_trigger, GameKey::space, false, bytes);
  EXPECT_EQ(bytes, (Bytes{0x39}));
  held.release(keyboard_device, space_bar, bytes);
  held.release(pad, right_trigger, bytes);
  EXPECT_EQ(bytes, (Bytes{0x39})) << "the pad's A still holds Space";
  EXPECT_TRUE(held.down(GameKey::space));
  held.release(pad, button_a, bytes);
  EXPECT_EQ(bytes, (Bytes{0x39, 0xB9}));
  EXPECT_FALSE(held.down(GameKey::space));
}

TEST(HeldKeys, TheKeyboardsRepeatsAreMakesEvenWhileAPadHoldsTheKey) {
  HeldKeys held;
  Bytes bytes;
  held.press(pad, button_a, GameKey::space, false, bytes);
  held.press(keyboard_device, space_bar, GameKey::space, false, bytes);
  held.press(keyboard_device, space_bar, GameKey::space, true, bytes);
  held.press(keyboard_device, space_bar, GameKey::space, true, bytes);
  // The pad's press gives the first make and the two repeats the others; the keyboard's own first
  // press adds none.
  EXPECT_EQ(bytes, (Bytes{0x39, 0x39, 0x39}));
}

TEST(HeldKeys, ADeviceThatGoesLetsGoOfWhatOnlyItHeld) {
  HeldKeys held;
  Bytes bytes;
  held.press(pad, button_a, GameKey::space, false, bytes);
  held.press(pad, button_x, GameKey::one, false, bytes);
  held.press(other_pad, button_x, GameKey::one, false, bytes);
  bytes.clear();
  held.release_device(pad, bytes);
  EXPECT_EQ(bytes, (Bytes{0xB9})) << "the other pad still holds 1";
  // Its buttons' own releases, coming late, send nothing.
  held.release(pad, button_a, bytes);
  held.release(pad, button_x, bytes);
  EXPECT_EQ(bytes, (Bytes{0xB9}));
  bytes.clear();
  held.release_all(bytes);
  EXPECT_EQ(bytes, (Bytes{0x82}));
  held.release_all(bytes);
  // Still the one break from before: the second call found nothing held.
  EXPECT_EQ(bytes, (Bytes{0x82}));
}

}  // namespace
}  // namespace vortelan::realtime
