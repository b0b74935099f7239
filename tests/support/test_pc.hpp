#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/model/model_pc.hpp"
#include "host/model/tick_clock.hpp"

namespace vortelan::testing {

// Thrown when a routine under test would wait past the test's time limit.
struct OutOfTime : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A modelled PC for tests of single routines: virtual time that moves on by itself whenever
// the routine waits, key bytes that arrive at given times, and a record of what the speaker
// and the video BIOS were told.
class TestPc final : public model::ModelPc {
 public:
  explicit TestPc(std::uint32_t start_tick = 0, std::uint64_t limit_ns = 3'600'000'000'000);

  // Readies the program's static data and clock on this PC, without running the game.
  void start_up();

  // A key byte that reaches the keyboard at the first poll at or after the time.
  void key_byte_at(std::uint64_t time_ns, std::uint8_t byte);
  // Moves virtual time on to the start of the given tick since time 0.
  void run_to_tick(std::uint64_t tick);
  std::uint64_t ticks() const { return model::ticks_elapsed(time_ns()); }

  std::uint8_t pixel(int x, int y) const;

  struct Exit {
    bool happened = false;
    std::uint8_t code = 0;
  };

  std::vector<model::SpeakerEvent> speaker_events;  // as heard at the polls
  std::vector<std::pair<std::uint16_t, std::uint8_t>> port_writes;
  std::vector<VideoMode> video_modes;
  std::vector<std::uint8_t> space_at_end_of_interrupt;  // space_down at each end of interrupt
  Exit exit;
  // Called each time the routine under test waits, before time moves on.
  std::function<void()> on_wait;

 protected:
  void arrive() override;
  void wait(std::uint64_t next_tick_ns) override;
  void speaker_changed(const model::SpeakerEvent& event) override;
  void video_mode_changed(VideoMode mode) override;
  void program_exiting(std::uint8_t code) override;

 public:
  void port_out(std::uint16_t port, std::uint8_t value) override;

 private:
  struct Pending {
    std::uint64_t time_ns;
    std::uint8_t byte;
  };
  std::deque<Pending> pending_;
  std::uint64_t limit_ns_;
};

inline constexpr std::uint64_t ms(double value) {
  return static_cast<std::uint64_t>(value * 1'000'000.0);
}

}  // namespace vortelan::testing
