#include "host/windows/key_codes.hpp"

namespace vortelan::windows {

namespace {
// Bits of a key message's lParam.
constexpr unsigned scan_code_shift = 16;
constexpr std::uint32_t extended_bit = 1u << 24;
constexpr std::uint32_t alt_down_bit = 1u << 29;
constexpr std::uint32_t was_down_bit = 1u << 30;
constexpr std::uint8_t num_lock_code = 0x45;
}  // namespace

realtime::KeyEvent key_event_of(bool down, std::uint32_t flags) {
  realtime::KeyEvent event;
  event.place.code = static_cast<std::uint8_t>(flags >> scan_code_shift);
  event.place.extended = (flags & extended_bit) != 0;
  // Windows gives Pause the plain code of Num Lock and Num Lock the extended one; as a PC
  // keyboard has them, Num Lock is the plain 0x45 and Pause is said as the E0 one.
  if (event.place.code == num_lock_code) event.place.extended = !event.place.extended;
  event.down = down;
  event.repeat = down && (flags & was_down_bit) != 0;
  event.alt = (flags & alt_down_bit) != 0;
  return event;
}

}  // namespace vortelan::windows
