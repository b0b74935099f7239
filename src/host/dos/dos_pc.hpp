#pragma once

#include <cstdint>

#include "machine/pc.hpp"

namespace vortelan::dos {

// The PC the DOS build runs on, reached through its ports, the BIOS and DOS.
//
// The machine layer draws into video memory through near pointers, which reach only the
// program's own segment; so it draws into a copy of mode 5's 16 KB here, and a poll point
// shows the copy at B800:0000 when it has changed. The game polls between whatever it draws
// and any wait, so what is on the screen at a wait is what the game drew.
//
// A poll point at which nothing happened since the one before (no timer tick, no key byte, no
// drawing, no sound) is quiet; after a run of them the processor halts until the next
// interrupt, which is the next moment anything can change.
class DosPc final : public Pc {
 public:
  constexpr DosPc() = default;

  std::uint8_t port_in(std::uint16_t port) override;
  void port_out(std::uint16_t port, std::uint8_t value) override;
  std::uint16_t bios_data_word(std::uint16_t offset) override;
  DosTime dos_time_of_day() override;
  FarPointer dos_get_vector(std::uint8_t vector) override;
  void dos_set_vector(std::uint8_t vector, FarPointer handler) override;
  FarPointer keyboard_interrupt_address() override;
  void bios_set_video_mode(VideoMode mode) override;
  VideoMode bios_video_mode() override;
  std::uint8_t* video_memory() override;
  void video_memory_written() override;
  void poll() override;
  [[noreturn]] void dos_terminate(std::uint8_t code) override;
  void game_finished(std::uint16_t, std::uint32_t) override {}

 private:
  void poll_point();
  void show_screen();

  bool graphics_on_ = false;  // the mode last set was 5, so the copy belongs on the screen
  bool screen_changed_ = false;
  bool activity_ = false;
  std::uint16_t last_tick_ = 0;
  std::uint16_t last_key_bytes_ = 0;
  std::uint16_t quiet_polls_ = 0;
};

// How many quiet polls in a row come before a halt: the game's longest stretch of polls that
// changes nothing it shows, yet moves it on, is a state change of the main loop, which shows
// within two passes of it; this is well beyond that.
inline constexpr std::uint16_t quiet_polls_before_halt = 32;

}  // namespace vortelan::dos
