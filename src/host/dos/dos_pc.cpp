#include "host/dos/dos_pc.hpp"

#include <cstddef>

#include "host/dos/bios.hpp"
#include "host/dos/coprocessor.hpp"
#include "machine/graphics.hpp"
#include "machine/keyboard.hpp"

extern "C" {
void dos_keyboard_handler();  // keyboard_handler.S; not callable from C++
// Counted by the keyboard handler, once for each byte from the keyboard.
volatile std::uint16_t dos_key_bytes;
}

namespace vortelan::dos {

// The keyboard handler writes the flags as four words at fixed places.
static_assert(sizeof(KeyFlag) == 2);
static_assert(offsetof(KeyState, space_down) == 0);
static_assert(offsetof(KeyState, escape_down) == 2);
static_assert(offsetof(KeyState, key1_down) == 4);
static_assert(offsetof(KeyState, key2_down) == 6);

namespace {

constexpr std::uint16_t bios_data_segment = 0x40;
constexpr std::uint16_t tick_count_low = 0x6C;
constexpr std::uint16_t text_rows_less_one = 0x84;  // kept by EGA and VGA BIOSes, 0 by others
constexpr std::uint16_t colour_video_segment = 0xB800;

alignas(4) std::uint8_t screen_copy[video_memory_size];

struct Colour {
  std::uint8_t red, green, blue;  // 6 bits each, as the VGA's DAC takes them
};

// Mode 5's colours 0 to 3, and for each the EGA colour number (bits r g b R G B) that an EGA or
// VGA shows it with.
constexpr Colour mode5_colours[4] = {{0, 0, 0}, {21, 63, 63}, {63, 21, 63}, {63, 63, 63}};
constexpr std::uint8_t mode5_ega_colours[4] = {0x00, 0x3B, 0x3D, 0x3F};

// Light cyan, light magenta and white, on every adapter that has them: a CGA takes palette 1
// and its intensity bit; an EGA or VGA takes the colours in its palette registers, and a VGA
// also the exact values in its DAC. A BIOS that lacks a function leaves it be.
void select_mode5_colours() {
  Registers r;
  r.eax = 0x0B00;  // palette 1
  r.ebx = 0x0101;
  interrupt<0x10>(r);
  r = Registers{};
  r.eax = 0x0B00;  // background black, foreground intense
  r.ebx = 0x0010;
  interrupt<0x10>(r);
  for (std::uint8_t i = 0; i < 4; ++i) {
    r = Registers{};
    r.eax = 0x1000;  // one palette register
    r.ebx = static_cast<std::uint32_t>(mode5_ega_colours[i] << 8 | i);
    interrupt<0x10>(r);
    r = Registers{};
    r.eax = 0x1010;  // one DAC register
    r.ebx = mode5_ega_colours[i];
    r.edx = static_cast<std::uint32_t>(mode5_colours[i].red << 8);
    r.ecx = static_cast<std::uint32_t>(mode5_colours[i].green << 8 | mode5_colours[i].blue);
    interrupt<0x10>(r);
  }
}

bool is_text_mode(std::uint8_t mode) {
  return mode <= 3 || mode == 7;
}

// A text mode of more than 25 rows is the same mode with a smaller font, loaded after the mode
// set; 43 rows on a VGA also need its 350-line timing, chosen before it.
void before_text_mode(std::uint8_t rows) {
  if (rows != 43) return;
  Registers r;
  r.eax = 0x1201;
  r.ebx = 0x30;
  interrupt<0x10>(r);
}

void after_text_mode(std::uint8_t rows) {
  if (rows <= 25) return;
  Registers r;
  r.eax = rows <= 28 ? 0x1111 : 0x1112;  // the 8x14 font gives 28 rows, the 8x8 43 or 50
  interrupt<0x10>(r);
}

}  // namespace

std::uint8_t DosPc::port_in(std::uint16_t port) {
  return dos::port_in(port);
}

void DosPc::port_out(std::uint16_t port, std::uint8_t value) {
  dos::port_out(port, value);
  activity_ = true;
}

std::uint16_t DosPc::bios_data_word(std::uint16_t offset) {
  poll_point();
  return far_word(bios_data_segment, offset);
}

DosTime DosPc::dos_time_of_day() {
  poll_point();
  Registers r;
  r.eax = 0x2C00;
  interrupt<0x21>(r);
  return DosTime{r.ch(), r.cl(), r.dh(), r.dl()};
}

FarPointer DosPc::dos_get_vector(std::uint8_t vector) {
  const Vector v = get_vector(vector);
  return FarPointer{v.segment, v.offset};
}

void DosPc::dos_set_vector(std::uint8_t vector, FarPointer handler) {
  set_vector(vector, Vector{handler.segment, handler.offset});
}

FarPointer DosPc::keyboard_interrupt_address() {
  return FarPointer{program_segment(), offset_of(reinterpret_cast<void*>(&dos_keyboard_handler))};
}

void DosPc::bios_set_video_mode(VideoMode mode) {
  const bool text = is_text_mode(mode.number);
  if (text) before_text_mode(mode.text_rows);
  Registers r;
  r.eax = mode.number;
  interrupt<0x10>(r);
  if (mode.number == 5) {
    select_mode5_colours();
  } else if (text) {
    after_text_mode(mode.text_rows);
  }
  graphics_on_ = mode.number == 5;
  // The BIOS blanks the screen it sets; the copy follows, so that what the machine layer
  // reads back is what is shown.
  for (std::uint8_t& byte : screen_copy) byte = 0;
  screen_changed_ = false;
  activity_ = true;
}

VideoMode DosPc::bios_video_mode() {
  Registers r;
  r.eax = 0x0F00;
  interrupt<0x10>(r);
  const std::uint8_t rows = far_byte(bios_data_segment, text_rows_less_one);
  return VideoMode{static_cast<std::uint8_t>(r.al() & 0x7F),
                   static_cast<std::uint8_t>(rows != 0 ? rows + 1 : 25)};
}

std::uint8_t* DosPc::video_memory() {
  return screen_copy;
}

void DosPc::video_memory_written() {
  screen_changed_ = true;
  activity_ = true;
}

void DosPc::poll() {
  poll_point();
}

// The program frame's exit: what the start-up took from DOS goes back first.
void DosPc::dos_terminate(std::uint8_t code) {
  stop_coprocessor();
  terminate(code);
}

void DosPc::show_screen() {
  copy_to_segment(colour_video_segment, screen_copy, video_memory_size / 4);
  screen_changed_ = false;
}

void DosPc::poll_point() {
  if (screen_changed_ && graphics_on_) show_screen();
  const std::uint16_t tick = far_word(bios_data_segment, tick_count_low);
  const std::uint16_t key_bytes = dos_key_bytes;
  const bool changed = activity_ || tick != last_tick_ || key_bytes != last_key_bytes_;
  activity_ = false;
  last_tick_ = tick;
  last_key_bytes_ = key_bytes;
  if (changed) {
    quiet_polls_ = 0;
  } else if (++quiet_polls_ >= quiet_polls_before_halt) {
    quiet_polls_ = 0;
    halt_unless_changed(bios_data_segment, tick_count_low, tick, dos_key_bytes, key_bytes);
  }
}

}  // namespace vortelan::dos
