#include "host/windows/key_messages.hpp"

#include "machine/keyboard.hpp"

namespace vortelan::windows {

namespace {

constexpr std::uint8_t game_keys[] = {scan_space, scan_escape, scan_1, scan_2};

// Bits of a key message's lParam.
constexpr unsigned scan_code_shift = 16;
constexpr std::uint32_t extended_bit = 1u << 24;
constexpr std::uint32_t alt_down_bit = 1u << 29;
constexpr std::uint32_t was_down_bit = 1u << 30;

// The virtual keys of the window's own keys.
constexpr std::uint32_t vk_return = 0x0D;
constexpr std::uint32_t vk_f11 = 0x7A;
constexpr std::uint32_t vk_f12 = 0x7B;

}  // namespace

WindowAction KeyMessages::translate(const KeyMessage& message, std::vector<std::uint8_t>& bytes) {
  if (message.down && (message.flags & was_down_bit) == 0) {
    const bool alt = (message.flags & alt_down_bit) != 0;
    if (message.virtual_key == vk_f11 || (alt && message.virtual_key == vk_return)) {
      return WindowAction::toggle_fullscreen;
    }
    if (message.virtual_key == vk_f12) return WindowAction::screenshot;
  }
  if ((message.flags & extended_bit) != 0) return WindowAction::none;
  const auto scan_code = static_cast<std::uint8_t>(message.flags >> scan_code_shift);
  for (std::size_t i = 0; i < std::size(game_keys); ++i) {
    if (scan_code != game_keys[i]) continue;
    if (message.down) {
      held_[i] = true;
      bytes.push_back(game_keys[i]);
    } else if (held_[i]) {
      // A key let go while the window did not have the keyboard was let go already.
      held_[i] = false;
      bytes.push_back(static_cast<std::uint8_t>(game_keys[i] | scan_break_bit));
    }
  }
  return WindowAction::none;
}

void KeyMessages::release_all(std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < std::size(game_keys); ++i) {
    if (held_[i]) bytes.push_back(static_cast<std::uint8_t>(game_keys[i] | scan_break_bit));
    held_[i] = false;
  }
}

}  // namespace vortelan::windows
