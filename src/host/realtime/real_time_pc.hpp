#pragma once

#include <cstdint>
#include <vector>

#include "host/model/model_pc.hpp"

namespace vortelan::realtime {

class SessionRecorder;

// A modelled PC on a real clock, that takes what it sees in exactly the way a virtual PC takes
// a script, so that a recording of a session replays the same.
//
// A virtual PC moves its time only while the game waits, and so the game sees a tick, or a key
// byte, only at the poll that ends a wait. Here real time passes while the game works, but
// nothing the game can see changes then either: the time moves on only within the current
// tick, and a key byte that comes in is held until the game next waits. At a wait, held bytes
// are delivered at once, at the current time cut to the microsecond (the resolution of a
// script), never at or past the next tick and never at the time of an earlier delivery, or
// else the wait ends at the next tick, crossing one tick only. So a recorded byte, replayed at
// its time, reaches the game after the same wait, in the same tick, as it did here.
//
// The game reads its keys at its polls, not as each byte comes. A byte that would undo one
// delivered with it (a quick tap's release, which a busy machine hands over together with the
// press) waits, with the bytes after it, for the next wait, so that the game has polled with
// the key as the first byte left it.
class RealTimePc : public model::ModelPc {
 public:
  RealTimePc() : ModelPc(0) {}

  // Where the delivered key bytes are written down; none by default.
  void record_to(SessionRecorder* recorder) { recorder_ = recorder; }

 protected:
  ~RealTimePc() = default;

  // Nanoseconds since the run started, on a clock that never goes back.
  virtual std::uint64_t clock_ns() = 0;
  // Takes in what came from outside: key bytes through key_byte_received, and whatever else
  // the host acts on. It may end the run with stop().
  virtual void take_input() = 0;
  // Returns at deadline_ns on the run's clock, or earlier when input may have come.
  virtual void sleep_until(std::uint64_t deadline_ns) = 0;
  // The game has nothing more to do at this time, and the screen shows all it drew.
  virtual void at_rest() {}
  // The screen changed since it was last shown.
  virtual void show() {}
  // A byte has reached the keyboard.
  virtual void key_byte_delivered(std::uint8_t) {}

  void key_byte_received(std::uint8_t byte) { held_.push_back(byte); }
  SessionRecorder* recorder() const { return recorder_; }

 private:
  void arrive() final;
  void wait(std::uint64_t next_tick_ns) final;
  void deliver_held();

  SessionRecorder* recorder_ = nullptr;
  std::vector<std::uint8_t> held_;
  bool deliver_on_arrival_ = false;
  bool delivered_before_ = false;
  std::uint64_t last_delivery_ns_ = 0;
  std::uint64_t last_input_ns_ = 0;
};

}  // namespace vortelan::realtime
