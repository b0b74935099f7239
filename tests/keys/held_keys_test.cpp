#include "host/keys/held_keys.hpp"

#include <gtest/gtest.h>

namespace vortelan::keys {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::int32_t pad = 7;
constexpr std::int32_t other_pad = 8;
constexpr std::int32_t space_bar = 44, button_a = 0, right_trigger = 100, button_x = 2,
                       button_y = 3, button_b = 1;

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
  EXPECT_EQ(bytes, (Bytes{0x82}));
}

// A polled pad is read whole, many buttons changing at once: only changes of the keys send
// bytes, in the table's order of keys whatever the order of the buttons.
TEST(HeldKeys, APadReadWholeSendsOnlyWhatChangedInTheOrderOfTheKeys) {
  HeldKeys held;
  Bytes bytes;
  const HeldKeys::Control a{button_a, GameKey::space}, trigger{right_trigger, GameKey::space},
      x{button_x, GameKey::one}, y{button_y, GameKey::two}, b{button_b, GameKey::escape};
  held.hold_exactly(pad, std::array{a}, bytes);
  held.press(keyboard_device, space_bar, GameKey::space, false, bytes);
  held.hold_exactly(pad, std::array{trigger}, bytes);  // Space still held, by another button
  held.hold_exactly(pad, std::span<const HeldKeys::Control>{}, bytes);
  EXPECT_EQ(bytes, (Bytes{0x39})) << "the keyboard still holds Space";
  held.release(keyboard_device, space_bar, bytes);
  EXPECT_EQ(bytes, (Bytes{0x39, 0xB9}));

  bytes.clear();
  held.hold_exactly(pad, std::array{y, x, b}, bytes);
  EXPECT_EQ(bytes, (Bytes{0x01, 0x02, 0x03}));
  held.hold_exactly(pad, std::array{a, y}, bytes);
  EXPECT_EQ(bytes, (Bytes{0x01, 0x02, 0x03, 0x39, 0x81, 0x82}));
  // Another device's holds are its own.
  held.hold_exactly(other_pad, std::span<const HeldKeys::Control>{}, bytes);
  EXPECT_EQ(bytes.size(), 6u);
}

// After a saved state puts the game back, the next change sends whatever differs from what it
// holds there, and nothing that agrees.
TEST(HeldKeys, AfterTheGameIsPutBackOnlyWhatDiffersIsSent) {
  HeldKeys held;
  Bytes bytes;
  held.press(pad, button_a, GameKey::space, false, bytes);
  KeySet in_state{};
  in_state[index_of(GameKey::one)] = true;
  held.game_holds(in_state);
  bytes.clear();
  held.press(pad, button_a, GameKey::space, false, bytes);
  EXPECT_EQ(bytes, (Bytes{0x39, 0x82}));
  held.press(pad, button_a, GameKey::space, false, bytes);
  EXPECT_EQ(bytes, (Bytes{0x39, 0x82}));
}

}  // namespace
}  // namespace vortelan::keys
