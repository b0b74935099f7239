#include "host/realtime/real_time_pc.hpp"

#include <algorithm>

#include "host/model/tick_clock.hpp"
#include "host/realtime/session_recorder.hpp"
#include "machine/keyboard.hpp"

namespace vortelan::realtime {

namespace {

constexpr std::uint64_t microsecond = 1'000;
// While the game works without waiting, input is looked at after this much of its work. It is
// counted from the end of the last look, since a look may be slow: under Wine, one that finds
// nothing gives up the processor, and on a busy machine takes a time slice of another program.
constexpr std::uint64_t busy_input_interval_ns = 1'000'000;

std::uint64_t floor_us(std::uint64_t ns) {
  return ns / microsecond * microsecond;
}
std::uint64_t ceil_us(std::uint64_t ns) {
  return floor_us(ns + microsecond - 1);
}
// The last whole microsecond before a tick; a tick never falls on 0.
std::uint64_t last_us_before(std::uint64_t tick_ns) {
  return floor_us(tick_ns - 1);
}

// Whether the byte sets its key the other way from a byte before it in the same delivery: a
// release after its press, or a press after its release. The game reads its keys only at its
// polls, so it would never see the first; a repeated press undoes nothing.
bool undoes_one_of(std::uint8_t byte, const std::vector<std::uint8_t>& bytes, std::size_t before) {
  for (std::size_t i = 0; i < before; ++i) {
    if ((bytes[i] ^ byte) == scan_break_bit) return true;
  }
  return false;
}

}  // namespace

void RealTimePc::arrive() {
  const std::uint64_t now = clock_ns();
  if (now >= last_input_ns_ + busy_input_interval_ns) {
    take_input();
    last_input_ns_ = clock_ns();
  }
  if (deliver_on_arrival_) {
    deliver_on_arrival_ = false;
    deliver_held();
  } else {
    const std::uint64_t next_tick = model::tick_time_ns(model::ticks_elapsed(time_ns()) + 1);
    set_time(std::min(floor_us(now), last_us_before(next_tick)));
  }
  if (take_screen_change()) show();
}

void RealTimePc::wait(std::uint64_t next_tick_ns) {
  for (;;) {
    const std::uint64_t now = clock_ns();
    take_input();
    last_input_ns_ = clock_ns();
    at_rest();
    if (!held_.empty()) {
      std::uint64_t at = std::max(std::min(floor_us(now), last_us_before(next_tick_ns)), time_ns());
      if (delivered_before_) at = std::max(at, last_delivery_ns_ + microsecond);
      if (at < next_tick_ns) {
        set_time(at);
        deliver_on_arrival_ = true;
        return;
      }
      // No microsecond is left in this tick: the bytes go after the tick instead.
    }
    if (now >= next_tick_ns) {
      const std::uint64_t tick_after = model::tick_time_ns(model::ticks_elapsed(next_tick_ns) + 1);
      set_time(std::clamp(floor_us(now), ceil_us(next_tick_ns), last_us_before(tick_after)));
      return;
    }
    sleep_until(next_tick_ns);
  }
}

void RealTimePc::deliver_held() {
  // Delivering runs the game's handler, which takes no input, so the list holds still.
  std::size_t count = 0;
  for (; count < held_.size(); ++count) {
    const std::uint8_t byte = held_[count];
    // It and the bytes after it wait for the next wait, after the game has polled.
    if (undoes_one_of(byte, held_, count)) break;
    if (recorder_ != nullptr) recorder_->key_byte(time_ns(), byte);
    deliver_key_byte(byte);
    key_byte_delivered(byte);
  }
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count));
  last_delivery_ns_ = time_ns();
  delivered_before_ = true;
}

}  // namespace vortelan::realtime
