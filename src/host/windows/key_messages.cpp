#include "host/windows/key_messages.hpp"

namespace vortelan::windows {

namespace {

using realtime::HostAction;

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

HostAction KeyMessages::translate(const KeyMessage& message, std::vector<std::uint8_t>& bytes) {
  const bool was_down = (message.flags & was_down_bit) != 0;
  if (message.down && !was_down) {
    const bool alt = (message.flags & alt_down_bit) != 0;
    if (message.virtual_key == vk_f11 || (alt && message.virtual_key == vk_return)) {
      return HostAction::toggle_fullscreen;
    }
    if (message.virtual_key == vk_f12) return HostAction::screenshot;
  }
  if ((message.flags & extended_bit) != 0) return HostAction::none;
  const auto scan_code = static_cast<std::uint8_t>(message.flags >> scan_code_shift);
  const auto key = keys::key_of_make_code(scan_code);
  if (!key) return HostAction::none;
  // A key let go while the window did not have the keyboard was let go already: it is no
  // longer held, and its break sends nothing.
  if (message.down) {
    held_.press(keys::keyboard_device, scan_code, *key, was_down, bytes);
  } else {
    held_.release(keys::keyboard_device, scan_code, bytes);
  }
  return HostAction::none;
}

void KeyMessages::release_all(std::vector<std::uint8_t>& bytes) {
  held_.release_all(bytes);
}

}  // namespace vortelan::windows
