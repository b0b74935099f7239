#include "machine/keyboard.hpp"

#include "machine/static_data.hpp"

namespace vortelan {

VORTELAN_STATIC_DATA KeyState key_state;
VORTELAN_STATIC_DATA FarPointer saved_keyboard_vector;

namespace {
constexpr std::uint8_t keyboard_interrupt_vector = 0x09;
constexpr std::uint16_t keyboard_data_port = 0x60;
constexpr std::uint16_t interrupt_controller_port = 0x20;
constexpr std::uint8_t end_of_interrupt = 0x20;
}  // namespace

void apply_scan_code(std::uint8_t code) {
  const std::uint16_t pressed = code < scan_break_bit ? 1 : 0;
  const std::uint8_t key = code & 0x7F;
  // Prefix bytes (0xE0, 0xE1) and controller replies decode to keys outside these four, so
  // they change nothing and the byte after a prefix is taken on its own.
  switch (key) {
    case scan_space:
      key_state.space_down.store(pressed);
      break;
    case scan_escape:
      key_state.escape_down.store(pressed);
      break;
    case scan_1:
      key_state.key1_down.store(pressed);
      break;
    case scan_2:
      key_state.key2_down.store(pressed);
      break;
    default:
      break;
  }
}

void keyboard_interrupt() {
  const std::uint8_t code = pc().port_in(keyboard_data_port);
  // The interrupt is ended before decoding; reading port 0x60 is all the acknowledgement an
  // AT keyboard controller needs.
  pc().port_out(interrupt_controller_port, end_of_interrupt);
  apply_scan_code(code);
}

void install_keyboard_handler() {
  saved_keyboard_vector = pc().dos_get_vector(keyboard_interrupt_vector);
  pc().dos_set_vector(keyboard_interrupt_vector, pc().keyboard_interrupt_address());
}

void restore_keyboard_handler() {
  pc().dos_set_vector(keyboard_interrupt_vector, saved_keyboard_vector);
}

}  // namespace vortelan
