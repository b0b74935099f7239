/*
 * Checks how key messages of a window become either scan code bytes for the game or an action for
 * the window itself. translate appends bytes to the caller's vector and returns the action, so a
 * test can check both from one call. A KeyMessages object remembers which game keys are down,
 * which is what release_all and later breaks depend on; the tables therefore make a new one for
 * each case.
 */
#include "host/windows/key_messages.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vortelan::windows {
namespace {

using realtime::HostAction;

// lParam of a key message: the scan code in bits 16 to 23, then the extended, Alt and
// previous-state bits.
constexpr std::uint32_t flags(std::uint8_t scan_code, bool extended = false, bool alt = false,
                              bool was_down = false) {
  // The scan code is widened before the shift, and the final 1 is the message's repeat count. Alt
  // with the keypad's Enter, flags(0x1C, true, true), gives 0x211C0001. Whether the key goes down
  // or up is not in these bits: the first member of KeyMessage says it.
  return std::uint32_t{scan_code} << 16 | (extended ? 1u << 24 : 0) | (alt ? 1u << 29 : 0) |
         (was_down ? 1u << 30 : 0) | 1;
}

constexpr std::uint32_t vk_space = 0x20, vk_escape = 0x1B, vk_1 = 0x31, vk_2 = 0x32;

TEST(KeyMessages, TheGameKeysAreKnownByTheirPlaceAndSendMakeAndBreakCodes) {
  struct Case {
    std::uint32_t virtual_key;
    std::uint8_t scan_code;
  };
  // Whatever virtual key a keyboard layout gives the place, the scan code decides.
  for (const Case c : {Case{vk_space, 0x39}, Case{vk_escape, 0x01}, Case{0xBF, 0x02},
                       Case{vk_1, 0x02}, Case{0x00, 0x03}, Case{vk_2, 0x03}}) {
    KeyMessages keys;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(keys.translate({true, c.virtual_key, flags(c.scan_code)}, bytes), HostAction::none);
    EXPECT_EQ(keys.translate({false, c.virtual_key, flags(c.scan_code)}, bytes), HostAction::none);
    // The cast is needed because the | yields an int, which a braced list of bytes does not
    // accept.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{c.scan_code, std::uint8_t(c.scan_code | 0x80)}))
        << "scan code " << int(c.scan_code);
  }
}

TEST(KeyMessages, ExtendedKeysTheKeypadAndOtherKeysSendNothing) {
  KeyMessages keys;
  std::vector<std::uint8_t> bytes;
  // Right-hand keys that share a scan code with a game key, the keypad's 1 and 2 (End and
  // Down arrow without Num Lock), and letters.
  for (const std::uint32_t lparam : {flags(0x39, true), flags(0x01, true), flags(0x02, true),
                                     flags(0x4F), flags(0x50), flags(0x1E), flags(0x1C)}) {
    // The virtual key is 0 throughout, leaving the place alone to decide. Releases are sent as
    // well, since a break without its make must not get through either.
    keys.translate({true, 0, lparam}, bytes);
    keys.translate({false, 0, lparam}, bytes);
  }
  EXPECT_TRUE(bytes.empty());
}

TEST(KeyMessages, RepeatsAreMakeCodesAndOneBreakEndsThem) {
  KeyMessages keys;
  std::vector<std::uint8_t> bytes;
  keys.translate({true, vk_space, flags(0x39)}, bytes);
  keys.translate({true, vk_space, flags(0x39, false, false, true)}, bytes);
  keys.translate({true, vk_space, flags(0x39, false, false, true)}, bytes);
  keys.translate({false, vk_space, flags(0x39, false, false, true)}, bytes);
  // Repeats do not add up as further holds: three makes are ended by a single break.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x39, 0x39, 0x39, 0xB9}));
}

TEST(KeyMessages, LosingTheKeyboardReleasesHeldKeysOnceAndLaterBreaksAreDropped) {
  KeyMessages keys;
  std::vector<std::uint8_t> bytes;
  keys.translate({true, vk_space, flags(0x39)}, bytes);
  keys.translate({true, vk_2, flags(0x03)}, bytes);
  // Emptied so that the next check sees only what release_all adds.
  bytes.clear();
  keys.release_all(bytes);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xB9, 0x83}));
  bytes.clear();
  keys.release_all(bytes);
  // The key's real release comes after the keyboard was lost. Its break was already sent by
  // release_all, so a second one here would be a release of a key the game no longer sees as held.
  keys.translate({false, vk_space, flags(0x39)}, bytes);
  EXPECT_TRUE(bytes.empty());
}

TEST(KeyMessages, TheWindowsOwnKeysActOnceAndNeverReachTheGame) {
  constexpr std::uint32_t vk_return = 0x0D, vk_f11 = 0x7A, vk_f12 = 0x7B;
  struct Case {
    KeyMessage message;
    HostAction action;
  };
  // Enter acts only with Alt, on the main block and on the keypad alike. Just the first down
  // message counts: if repeats did too, holding F12 would take picture after picture.
  for (const Case c : {
           Case{{true, vk_f11, flags(0x57)}, HostAction::toggle_fullscreen},
           Case{{true, vk_return, flags(0x1C, false, true)}, HostAction::toggle_fullscreen},
           Case{{true, vk_return, flags(0x1C, true, true)}, HostAction::toggle_fullscreen},
           Case{{true, vk_f12, flags(0x58)}, HostAction::screenshot},
           Case{{true, vk_return, flags(0x1C)}, HostAction::none},                   // no Alt
           Case{{true, vk_f12, flags(0x58, false, false, true)}, HostAction::none},  // repeat
           Case{{false, vk_f11, flags(0x57)}, HostAction::none},
       }) {
    KeyMessages keys;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(keys.translate(c.message, bytes), c.action)
        << "virtual key " << c.message.virtual_key;
    // This holds for the cases that return none as well: having no action for the window does not
    // make a key the game's.
    EXPECT_TRUE(bytes.empty());
  }
}

}  // namespace
}  // namespace vortelan::windows
