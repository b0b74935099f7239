#pragma once

#include <cstdint>

#include "machine/pc.hpp"

namespace vortelan {

// A key flag: 1 while the key is held. Only the keyboard interrupt writes it; every read is a
// fresh read from memory and a poll point, so the game's spin loops see the key change.
class KeyFlag {
 public:
  operator std::uint16_t() const {
    pc().poll();
    return value_;
  }
  void store(std::uint16_t value) { value_ = value; }

 private:
  volatile std::uint16_t value_ = 0;
};

struct KeyState {
  KeyFlag space_down;
  KeyFlag escape_down;
  KeyFlag key1_down;
  KeyFlag key2_down;
};

extern KeyState key_state;

// Scan-code set 1.
inline constexpr std::uint8_t scan_escape = 0x01;
inline constexpr std::uint8_t scan_1 = 0x02;
inline constexpr std::uint8_t scan_2 = 0x03;
inline constexpr std::uint8_t scan_space = 0x39;
inline constexpr std::uint8_t scan_break_bit = 0x80;

// Turns one byte from the keyboard into the state of at most one flag.
void apply_scan_code(std::uint8_t code);

// The handler on interrupt 9: reads the byte on port 0x60, ends the interrupt, decodes.
void keyboard_interrupt();

void install_keyboard_handler();
void restore_keyboard_handler();

// The handler that was on vector 9 before the game's own; 0000:0000 until it is installed.
extern FarPointer saved_keyboard_vector;

}  // namespace vortelan
