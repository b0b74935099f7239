/*
 * Turns key events from several devices into a timed queue of scan codes. Each event method has
 * holds_ work out the codes, collects them in made_ and passes them to queue(), which sets their
 * due times; take() removes them as the game polls. A release also depends on taken_at_ns_, where
 * take() notes when its press was taken.
 */
#include "host/web/key_queue.hpp"

#include <algorithm>

#include "machine/keyboard.hpp"

namespace vortelan::web {

void KeyQueue::press(std::int32_t device, std::int32_t control, GameKey key, bool repeat,
                     std::uint64_t at_ns) {
  made_.clear();
  holds_.press(device, control, key, repeat, made_);
  queue(at_ns, 0);
}

void KeyQueue::release(std::int32_t device, std::int32_t control, std::uint64_t at_ns) {
  made_.clear();
  holds_.release(device, control, made_);
  queue(at_ns, device == keys::keyboard_device ? 0 : shortest_tap_ns);
}

void KeyQueue::release_device(std::int32_t device, std::uint64_t at_ns) {
  made_.clear();
  holds_.release_device(device, made_);
  queue(at_ns, device == keys::keyboard_device ? 0 : shortest_tap_ns);
}

void KeyQueue::release_all(std::uint64_t at_ns) {
  made_.clear();
  holds_.release_all(made_);
  queue(at_ns, 0);
}

void KeyQueue::queue(std::uint64_t at_ns, std::uint64_t tap_ns) {
  for (const std::uint8_t code : made_) {
    const std::uint64_t due = bytes_.empty() ? at_ns : std::max(at_ns, bytes_.back().due_ns);
    bytes_.push_back({code, due, tap_ns});
  }
}

std::uint64_t KeyQueue::due(const Byte& byte) const {
  if ((byte.code & scan_break_bit) == 0) return byte.due_ns;
  // Its press went before it, and so has been taken: a poll later at the soonest.
  const std::uint64_t taken = taken_at_ns_[keys::index_of(*keys::key_of_scan_code(byte.code))];
  // A tap released at 100 ms whose press was taken at 105 ms is due at 125 ms; with no tap length,
  // 1 ns after the press.
  return std::max(byte.due_ns, taken + std::max<std::uint64_t>(byte.tap_ns, 1));
}

void KeyQueue::hold_back(std::uint64_t at_ns) {
  if (held_back_) return;
  held_back_ = true;
  held_since_ns_ = at_ns;
}

void KeyQueue::let_through(std::uint64_t at_ns) {
  if (!held_back_) return;
  held_back_ = false;
  const std::uint64_t waited = at_ns > held_since_ns_ ? at_ns - held_since_ns_ : 0;
  // Bytes that came during the wait move by the same amount, which keeps the order.
  for (Byte& byte : bytes_) byte.due_ns += waited;
}

std::optional<std::uint8_t> KeyQueue::take(std::uint64_t now_ns) {
  if (held_back_ || bytes_.empty() || due(bytes_.front()) > now_ns) return std::nullopt;
  const std::uint8_t code = bytes_.front().code;
  bytes_.pop_front();
  if ((code & scan_break_bit) == 0) {
    taken_at_ns_[keys::index_of(*keys::key_of_make_code(code))] = now_ns;
  }
  return code;
}

std::optional<std::uint64_t> KeyQueue::next_due() const {
  if (held_back_ || bytes_.empty()) return std::nullopt;
  return due(bytes_.front());
}

void KeyQueue::start_run() {
  made_.clear();
  holds_.release_all(made_);
  // These releases belong to the old run and are dropped, not queued.
  made_.clear();
  bytes_.clear();
  std::fill(std::begin(taken_at_ns_), std::end(taken_at_ns_), 0);
  // If bytes are still held back, their wait now counts from the new clock's 0.
  held_since_ns_ = 0;
}

}  // namespace vortelan::web
