#include "host/windows/key_codes.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace vortelan::windows {
namespace {

using realtime::KeyPlace;

// lParam of a key message: the scan code in bits 16 to 23, then the extended, Alt and
// previous-state bits.
constexpr std::uint32_t flags(std::uint8_t scan_code, bool extended = false, bool alt = false,
                              bool was_down = false) {
  return std::uint32_t{scan_code} << 16 | (extended ? 1u << 24 : 0) | (alt ? 1u << 29 : 0) |
         (was_down ? 1u << 30 : 0) | 1;
}

TEST(KeyCodes, AKeyMessageSaysItsPlaceWhateverTheLayoutAndWhetherAltIsHeld) {
  struct Case {
    bool down;
    std::uint32_t flags;
    realtime::KeyEvent event;
  };
  const Case cases[] = {
      {true, flags(0x39), {{0x39, false}, true, false, false}},
      {false, flags(0x39, false, false, true), {{0x39, false}, false, false, false}},
      {true, flags(0x02, false, false, true), {{0x02, false}, true, true, false}},  // a repeat
      {true, flags(0x1C, true, true), {{0x1C, true}, true, false, true}},  // Alt+keypad Enter
      {true, flags(0x57), {{0x57, false}, true, false, false}},            // F11
      {true, flags(0x50), {{0x50, false}, true, false, false}},            // the keypad's 2
      {true, flags(0x50, true), {{0x50, true}, true, false, false}},       // the down arrow
      // Windows says Pause as the plain 0x45 and Num Lock as the extended one; a PC's place
      // names them the other way round.
      {true, flags(0x45), {{0x45, true}, true, false, false}},         // Pause
      {true, flags(0x45, true), {{0x45, false}, true, false, false}},  // Num Lock
  };
  for (const Case& c : cases) {
    const realtime::KeyEvent event = key_event_of(c.down, c.flags);
    EXPECT_EQ(event.place, c.event.place) << std::hex << c.flags;
    EXPECT_EQ(event.down, c.event.down) << std::hex << c.flags;
    EXPECT_EQ(event.repeat, c.event.repeat) << std::hex << c.flags;
    EXPECT_EQ(event.alt, c.event.alt) << std::hex << c.flags;
  }
}

}  // namespace
}  // namespace vortelan::windows
