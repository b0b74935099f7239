/*
 * Runs a routine against virtual time: wait jumps to the next tick or queued key byte, arrive
 * hands over the bytes that are due, and the other overrides record what the routine did for the
 * test to check.
 */
#include "support/test_pc.hpp"

#include "machine/frame.hpp"
#include "machine/graphics.hpp"
#include "machine/keyboard.hpp"

namespace vortelan::testing {

TestPc::TestPc(std::uint32_t start_tick, std::uint64_t limit_ns)
    : ModelPc(start_tick, Clock::virtual_time), limit_ns_(limit_ns) {}

void TestPc::start_up() {
  vortelan::start_up(*this);
}

// Only the front of the queue is looked at, so bytes must be queued in order of time.
void TestPc::key_byte_at(std::uint64_t time_ns, std::uint8_t byte) {
  pending_.push_back({time_ns, byte});
}

void TestPc::run_to_tick(std::uint64_t tick) {
  set_time(model::tick_time_ns(tick));
}

std::uint8_t TestPc::pixel(int x, int y) const {
  return pixel_in(screen(), x, y);
}

void TestPc::arrive() {
  while (!pending_.empty() && pending_.front().time_ns <= time_ns()) {
    deliver_key_byte(pending_.front().byte);
    pending_.pop_front();
  }
}

void TestPc::wait(std::uint64_t next_tick_ns) {
  // Runs first, so a byte it queues can still shorten this wait.
  if (on_wait) on_wait();
  std::uint64_t until = next_tick_ns;
  if (!pending_.empty() && pending_.front().time_ns < until) until = pending_.front().time_ns;
  // Reaching the limit exactly is allowed.
  if (until > limit_ns_) throw OutOfTime("the routine waited past the test's time limit");
  set_time(until);
}

void TestPc::port_out(std::uint16_t port, std::uint8_t value) {
  port_writes.push_back({port, value});
  // 0x20 written to port 0x20 is the interrupt controller's end of interrupt.
  if (port == 0x20 && value == 0x20) {
    // Inside the interrupt a flag read does not poll again.
    space_at_end_of_interrupt.push_back(static_cast<std::uint8_t>(key_state.space_down));
  }
  ModelPc::port_out(port, value);
}

void TestPc::speaker_changed(const model::SpeakerEvent& event) {
  speaker_events.push_back(event);
}
void TestPc::video_mode_changed(VideoMode mode) {
  video_modes.push_back(mode);
}
void TestPc::program_exiting(std::uint8_t code) {
  exit = {true, code};
}

}  // namespace vortelan::testing
