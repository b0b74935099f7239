#pragma once

#include <cstdint>

#include "host/model/speaker_model.hpp"
#include "machine/pc.hpp"

namespace vortelan::model {

// The colours of mode 5 on an EGA or VGA, from the 6-bit values 0, 21 and 63.
struct Rgb {
  std::uint8_t r, g, b;
};
inline constexpr Rgb mode5_colours[4] = {
    {0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};

inline constexpr VideoMode text_mode{3, 25};
inline constexpr std::uint8_t mode5 = 5;

// How a run of the program ended.
struct RunResult {
  bool exited = false;  // through exit_program, rather than stopped by the host
  std::uint8_t code = 0;
};

// The parts of a PC that the game touches, modelled once for every host that is not a PC:
// timer channel 2 and the speaker gate, the tick clock with the DOS time of day derived from
// it, the video memory, the interrupt vector of the keyboard, and the keyboard's bytes. A host
// says what the time is and when key bytes arrive, and waits when the game has nothing to do.
class ModelPc : public Pc {
 public:
  // How the host's time moves: by itself, as real time does, or only while the host waits.
  enum class Clock { real_time, virtual_time };

  explicit ModelPc(std::uint32_t start_tick = 0, Clock clock = Clock::real_time);

  // Runs the program from its start to its end.
  RunResult run();

  std::uint8_t port_in(std::uint16_t port) override;
  void port_out(std::uint16_t port, std::uint8_t value) override;
  std::uint16_t bios_data_word(std::uint16_t offset) override;
  DosTime dos_time_of_day() override;
  DosTime dos_time_of_day_after(DosTime reading) override;
  FarPointer dos_get_vector(std::uint8_t vector) override;
  void dos_set_vector(std::uint8_t vector, FarPointer handler) override;
  FarPointer keyboard_interrupt_address() override;
  void bios_set_video_mode(VideoMode mode) override;
  VideoMode bios_video_mode() override;
  std::uint8_t* video_memory() override;
  void video_memory_written() override;
  void poll() override;
  [[noreturn]] void dos_terminate(std::uint8_t code) override;
  // A modelled PC keeps no scores; a host that does says so.
  void game_finished(std::uint16_t, std::uint32_t) override {}

  // What the host shows and plays.
  const std::uint8_t* screen() const { return memory_; }
  VideoMode video_mode() const { return mode_; }
  std::uint64_t time_ns() const { return time_ns_; }
  std::uint32_t tick_count() const { return tick_count_; }
  // Whether the screen changed since the host last took it; taking it clears the mark.
  bool take_screen_change();

  // A board without a colour adapter cannot enter mode 5.
  void remove_colour_adapter() { colour_adapter_ = false; }

  // The handler that BIOS puts on vector 9 at power-on.
  static constexpr FarPointer bios_keyboard_handler{0xF000, 0xE987};
  // Where the modelled program's own keyboard handler sits.
  static constexpr FarPointer program_keyboard_handler{0x0F00, 0x0100};

 protected:
  ~ModelPc() = default;

  // At every poll point: the host sets the time and hands over the key bytes that arrived.
  virtual void arrive() = 0;
  // When the game's last polls changed nothing: wait until the next tick, at next_tick_ns,
  // or until a key byte arrives.
  virtual void wait(std::uint64_t next_tick_ns) = 0;

  virtual void speaker_changed(const SpeakerEvent&) {}
  virtual void video_mode_changed(VideoMode) {}
  virtual void program_exiting(std::uint8_t) {}

  // Moves the time on; it never goes back.
  void set_time(std::uint64_t time_ns);
  // Nothing arrives before the given time, so until then a poll need not ask the host; the
  // poll after a wait always asks.
  void nothing_arrives_before(std::uint64_t time_ns) { arrivals_from_ns_ = time_ns; }
  // A byte from the keyboard controller, raising the keyboard interrupt.
  void deliver_key_byte(std::uint8_t byte);
  // Ends the run from a poll point.
  [[noreturn]] void stop();

 private:
  void poll_point();
  std::uint32_t bios_count(std::uint64_t ticks) const;
  void settle_speaker();

  std::uint32_t start_tick_;
  Clock clock_;
  std::uint64_t time_ns_ = 0;
  std::uint64_t arrivals_from_ns_ = 0;
  std::uint64_t ticks_ = 0;
  std::uint32_t tick_count_;  // the BIOS count at ticks_, which every clock read asks for
  std::uint64_t next_tick_ns_;
  std::uint64_t ticks_at_last_poll_ = 0;
  std::uint32_t time_of_day_count_ = 0xFFFF'FFFF;  // the count that time_of_day_ is of
  DosTime time_of_day_{};
  bool activity_ = false;
  int quiet_polls_ = 0;
  bool in_poll_ = false;

  SpeakerModel speaker_;
  std::uint32_t heard_divisor_ = 0;
  std::uint8_t keyboard_data_ = 0;
  FarPointer vectors_[256] = {};
  bool colour_adapter_ = true;
  VideoMode mode_ = text_mode;
  std::uint8_t memory_[0x4000] = {};
  bool screen_changed_ = true;
};

}  // namespace vortelan::model
