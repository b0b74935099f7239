#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "host/keys/held_keys.hpp"

namespace vortelan::web {

// The key bytes on their way from the page's inputs to the game. Each byte is due at the time
// of the event that made it, on the run's clock, and no earlier than the byte before it, so a
// press and its release keep their spacing even when they reach the page together. The game
// sees every press, however late it looks: a key's release reaches it at a later poll than its
// press, and a tap's that was not a keyboard's a tap's length after the game took the press.
// What holds each key is the one held-keys rule of every host: a key is down while anything
// holds it.
class KeyQueue {
 public:
  using GameKey = keys::GameKey;

  // A control of a device took hold of the key at at_ns. The keyboard's auto-repeat is a
  // repeat, and makes the key's make code again.
  void press(std::int32_t device, std::int32_t control, GameKey key, bool repeat,
             std::uint64_t at_ns);
  // A control let go. A key that a keyboard let go goes up when it is let go; one that a
  // finger, a button on the screen or a pad let go stays down for a tap's length at least, so
  // that the game sees a press however short it was.
  void release(std::int32_t device, std::int32_t control, std::uint64_t at_ns);
  void release_device(std::int32_t device, std::uint64_t at_ns);
  void release_all(std::uint64_t at_ns);
  bool down(GameKey key) const { return holds_.down(key); }
  // What the last of the calls above made, in order.
  const std::vector<std::uint8_t>& made() const { return made_; }

  // While the sound starts, the bytes wait; when they may go, they keep their spacing, moved on
  // by the time they waited.
  void hold_back(std::uint64_t at_ns);
  void let_through(std::uint64_t at_ns);
  bool held_back() const { return held_back_; }

  // The next byte due by now_ns, if there is one and the bytes may go. The game takes them at
  // its polls, now_ns never going back.
  std::optional<std::uint8_t> take(std::uint64_t now_ns);
  // When the next byte falls due, if there is one and the bytes may go.
  std::optional<std::uint64_t> next_due() const;
  std::size_t waiting() const { return bytes_.size(); }

  // A new run: nothing is held and nothing waits, on a clock that starts again from 0. Bytes
  // held back stay held back.
  void start_run();

  static constexpr std::uint64_t shortest_tap_ns = 20'000'000;

 private:
  struct Byte {
    std::uint8_t code;
    std::uint64_t due_ns;
    std::uint64_t tap_ns;  // for a release: how long after its press was taken, at least
  };
  void queue(std::uint64_t at_ns, std::uint64_t tap_ns);
  std::uint64_t due(const Byte& byte) const;

  keys::HeldKeys holds_;
  std::deque<Byte> bytes_;
  std::vector<std::uint8_t> made_;
  // When the game took each key's last make code.
  std::uint64_t taken_at_ns_[keys::game_key_count] = {};
  bool held_back_ = false;
  std::uint64_t held_since_ns_ = 0;
};

}  // namespace vortelan::web
