/*
 * Checks how presses and releases from the keyboard, fingers and pads, stamped in nanoseconds,
 * become scan code bytes that a polling game takes one at a time once they are due. The tests feed
 * events in, look at made() for the bytes the latest call added, then drain the queue and compare
 * each byte with the time it was taken. Those times follow from the event stamps, the order of the
 * queue, the 20 ms a tap lasts, when the game last looked and how long the sound held the bytes
 * back.
 */
#include "host/web/key_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vortelan::web {
namespace {

using keys::GameKey;
using keys::keyboard_device;
using Due = std::vector<std::pair<std::uint8_t, std::uint64_t>>;

constexpr std::uint64_t ms = 1'000'000;
constexpr std::int32_t fingers = -2, pad = 0;
// Two controls share the number 0, so a control means something only together with its device.
constexpr std::int32_t space_bar = 0, finger = 7, button_a = 0;

// Every byte waiting, each taken as soon as it is due by a game that polls on and on, with the
// time it was taken.
Due drain(KeyQueue& queue) {
  Due taken;
  std::uint64_t now = 0;
  // The due time is asked for afresh on each turn, because taking a press late can move its
  // release. The clock only goes forward, and the result of take is used unchecked: a byte must be
  // there at the time next_due gives.
  while (const auto at = queue.next_due()) {
    now = std::max(now, *at);
    taken.emplace_back(*queue.take(now), now);
  }
  return taken;
}

TEST(KeyQueue, EachByteIsDueAtItsEventAndNoEarlierThanTheOneBefore) {
  KeyQueue queue;
  queue.press(keyboard_device, space_bar, GameKey::space, false, 100 * ms);
  EXPECT_EQ(queue.made(), (std::vector<std::uint8_t>{0x39}));
  queue.release(keyboard_device, space_bar, 130 * ms);
  // Stamped before the release (its event came late): it waits for the release.
  queue.press(keyboard_device, 2, GameKey::one, false, 120 * ms);
  EXPECT_FALSE(queue.take(99 * ms)) << "nothing is due before its event";
  EXPECT_EQ(queue.take(100 * ms), 0x39);
  // A break code is the make code with the top bit set: 0x39 becomes 0xB9.
  EXPECT_EQ(drain(queue), (Due{{0xB9, 130 * ms}, {0x02, 130 * ms}}));
  EXPECT_EQ(queue.waiting(), 0u);
}

TEST(KeyQueue, AFingerPadOrButtonHoldsItsKeyForATapAtLeastAndTheKeyboardDoesNot) {
  struct Case {
    std::int32_t device, control;
    std::uint64_t release_at, break_due;
  };
  // A tap let go after 1 ms is stretched to 100 + 20 = 120 ms; one let go at 150 ms is already
  // long enough and keeps its own time.
  for (const Case& c :
       {Case{keyboard_device, space_bar, 101 * ms, 101 * ms},
        Case{fingers, finger, 101 * ms, 120 * ms}, Case{pad, button_a, 101 * ms, 120 * ms},
        Case{fingers, finger, 150 * ms, 150 * ms}}) {
    KeyQueue queue;
    queue.press(c.device, c.control, GameKey::space, false, 100 * ms);
    queue.release(c.device, c.control, c.release_at);
    EXPECT_EQ(drain(queue), (Due{{0x39, 100 * ms}, {0xB9, c.break_due}}))
        << "device " << c.device << ", let go at " << c.release_at / ms << " ms";
  }
}

TEST(KeyQueue, AGameThatLooksLateStillSeesEveryPress) {
  struct Case {
    std::int32_t device, control;
    std::uint64_t break_at;  // the first time the game may take the release
  };
  // The 20 ms count from when the game takes the press, not from its stamp: taken at 150 ms, a tap
  // ends at 170 ms. The keyboard has no such minimum, so its release moves just one nanosecond
  // past the look that took the press.
  for (const Case& c : {Case{keyboard_device, space_bar, 150 * ms + 1},
                        Case{fingers, finger, 170 * ms}, Case{pad, button_a, 170 * ms}}) {
    KeyQueue queue;
    queue.press(c.device, c.control, GameKey::space, false, 100 * ms);
    queue.release(c.device, c.control, 100 * ms + 200'000);
    // Both are overdue when the game first looks: it takes the press alone.
    EXPECT_EQ(queue.take(150 * ms), 0x39);
    EXPECT_FALSE(queue.take(150 * ms)) << "device " << c.device;
    EXPECT_EQ(queue.next_due(), c.break_at) << "device " << c.device;
    EXPECT_FALSE(queue.take(c.break_at - 1));
    EXPECT_EQ(queue.take(c.break_at), 0xB9);
  }
}

TEST(KeyQueue, KeysHeldFromSeveralPlacesAreOneKey) {
  KeyQueue queue;
  queue.press(fingers, 1, GameKey::space, false, 10 * ms);
  queue.press(fingers, 2, GameKey::space, false, 20 * ms);
  EXPECT_TRUE(queue.made().empty()) << "the second finger adds nothing";
  queue.press(keyboard_device, space_bar, GameKey::space, true, 30 * ms);
  EXPECT_EQ(queue.made(), (std::vector<std::uint8_t>{0x39})) << "a repeat is a make code";
  queue.release(fingers, 1, 40 * ms);
  queue.release(keyboard_device, space_bar, 50 * ms);
  EXPECT_TRUE(queue.down(GameKey::space));
  queue.release(fingers, 2, 60 * ms);
  EXPECT_FALSE(queue.down(GameKey::space));
  // The releases at 40 and 50 ms each leave another holder, so the only break comes from the last
  // finger at 60 ms.
  EXPECT_EQ(drain(queue), (Due{{0x39, 10 * ms}, {0x39, 30 * ms}, {0xB9, 60 * ms}}));

  queue.press(pad, button_a, GameKey::space, false, 70 * ms);
  queue.press(pad, 2, GameKey::one, false, 70 * ms);
  queue.press(keyboard_device, 3, GameKey::two, false, 70 * ms);
  queue.release_device(pad, 75 * ms);
  EXPECT_EQ(queue.made(), (std::vector<std::uint8_t>{0xB9, 0x82})) << "what the pad held";
  queue.release_all(80 * ms);
  EXPECT_EQ(queue.made(), (std::vector<std::uint8_t>{0x83}));
  // The pad let go at 75 ms, but its taps run to 70 + 20 = 90 ms. The keyboard's break, stamped 80
  // ms, is queued behind them and so waits until 90 ms too.
  EXPECT_EQ(drain(queue), (Due{{0x39, 70 * ms},
                               {0x02, 70 * ms},
                               {0x03, 70 * ms},
                               {0xB9, 90 * ms},
                               {0x82, 90 * ms},
                               {0x83, 90 * ms}}))
      << "the pad's taps last 20 ms, and no byte overtakes the one before";
}

TEST(KeyQueue, BytesHeldBackForTheSoundGoLaterByTheTimeTheyWaited) {
  KeyQueue queue;
  queue.hold_back(100 * ms);
  queue.press(keyboard_device, 2, GameKey::one, false, 100 * ms);
  queue.release(keyboard_device, 2, 130 * ms);
  queue.press(fingers, finger, GameKey::space, false, 140 * ms);
  queue.release(fingers, finger, 145 * ms);
  EXPECT_FALSE(queue.next_due());
  EXPECT_FALSE(queue.take(1000 * ms));
  // The wait was 300 - 100 = 200 ms, so 130 becomes 330 and 140 becomes 340. The finger's release
  // would land at 345, short of 340 + 20, and goes to 360.
  queue.let_through(300 * ms);
  // The keyboard's bytes keep their spacing; the tap keeps its 20 ms as the game sees it.
  EXPECT_EQ(drain(queue),
            (Due{{0x02, 300 * ms}, {0x82, 330 * ms}, {0x39, 340 * ms}, {0xB9, 360 * ms}}));
}

TEST(KeyQueue, ANewRunStartsWithNothingHeldAndKeepsTheBytesHeldBack) {
  KeyQueue queue;
  queue.press(keyboard_device, space_bar, GameKey::space, false, 5 * ms);
  queue.hold_back(6 * ms);
  queue.start_run();
  EXPECT_EQ(queue.waiting(), 0u);
  EXPECT_FALSE(queue.down(GameKey::space));
  queue.press(keyboard_device, space_bar, GameKey::space, false, 1 * ms);
  EXPECT_FALSE(queue.take(100 * ms)) << "still held back";
  // The wait counts from zero on the new run's clock, not from the 6 ms of the old one: 1 + 50 =
  // 51 ms, where the old start would give 45.
  queue.let_through(50 * ms);
  EXPECT_EQ(drain(queue), (Due{{0x39, 51 * ms}})) << "it waited from the run's start";
}

}  // namespace
}  // namespace vortelan::web
