#pragma once

#include <cstdint>

namespace vortelan {

// A real-mode address, as DOS hands out interrupt vectors.
struct FarPointer {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend constexpr bool operator==(FarPointer, FarPointer) = default;
};

// What INT 21h function 2Ch answers.
struct DosTime {
  std::uint8_t hours = 0;
  std::uint8_t minutes = 0;
  std::uint8_t seconds = 0;
  std::uint8_t hundredths = 0;
  friend constexpr bool operator==(DosTime, DosTime) = default;
};

// What the video BIOS knows of the display: the mode number and the text rows on screen.
struct VideoMode {
  std::uint8_t number = 0;
  std::uint8_t text_rows = 25;
  friend constexpr bool operator==(VideoMode, VideoMode) = default;
};

// The few parts of a PC that the machine layer touches. The DOS host is one; the other
// hosts model these parts. Every read of the tick count or of the time of day is a poll point:
// the place where a modelled PC delivers key bytes, shows the screen, or waits.
class Pc {
 public:
  // I/O ports: the keyboard controller (0x60), the interrupt controller (0x20), timer channel 2
  // (0x42, 0x43) and the speaker gate (0x61).
  virtual std::uint8_t port_in(std::uint16_t port) = 0;
  virtual void port_out(std::uint16_t port, std::uint8_t value) = 0;

  // A word of the BIOS data area at 0040:offset; 0x6C and 0x6E hold the timer-tick count.
  virtual std::uint16_t bios_data_word(std::uint16_t offset) = 0;

  // INT 21h function 2Ch.
  virtual DosTime dos_time_of_day() = 0;
  // INT 21h function 2Ch asked again and again until it answers other than `reading`, and
  // that answer. Every ask is a poll point; nothing else happens between them, so a modelled
  // PC may count the asks that would change nothing rather than make them.
  virtual DosTime dos_time_of_day_after(DosTime reading);

  // INT 21h functions 35h and 25h.
  virtual FarPointer dos_get_vector(std::uint8_t vector) = 0;
  virtual void dos_set_vector(std::uint8_t vector, FarPointer handler) = 0;
  // Where the program's keyboard interrupt handler lives, to be installed on vector 9.
  virtual FarPointer keyboard_interrupt_address() = 0;

  // INT 10h functions 00h and 0Fh. Setting mode 5 also selects the palette of light cyan,
  // light magenta and white where the adapter has one.
  virtual void bios_set_video_mode(VideoMode mode) = 0;
  virtual VideoMode bios_video_mode() = 0;

  // The 16,384 bytes at B800:0000 in the layout of mode 5, and a note that the machine layer
  // has just changed them.
  virtual std::uint8_t* video_memory() = 0;
  virtual void video_memory_written() = 0;

  // A poll of a key flag.
  virtual void poll() = 0;

  // INT 21h function 4Ch.
  [[noreturn]] virtual void dos_terminate(std::uint8_t code) = 0;

  // A game has ended, in the mode (0 normal, 1 cancer) with the score: a host that keeps the
  // best scores keeps it. A real PC has no one to tell.
  virtual void game_finished(std::uint16_t mode, std::uint32_t score) = 0;

 protected:
  ~Pc() = default;
};

// The PC the program runs on, set by the program frame before anything else runs.
Pc& pc();

}  // namespace vortelan
