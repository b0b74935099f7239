#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "host/model/model_pc.hpp"

namespace vortelan::model {

// Something that happens at a moment of virtual time.
struct TimedCommand {
  enum class Kind { key_byte, shot, end };
  std::uint64_t time_ns = 0;
  Kind kind = Kind::end;
  std::uint8_t byte = 0;
  std::string name;  // of a shot
};

// A PC in virtual time. The program starts at time 0, right at a tick; while the game waits,
// time moves straight on to the next tick or the next command. So a run takes no longer than
// the game's own work, and the same commands always give the same run.
//
// Commands take effect in order. A key byte reaches the keyboard at the game's first poll at
// or after its time. A shot is taken when the game next waits at or after its time, so it
// shows everything the game did up to then, and the run stops at an end command, or once no
// command is left.
class VirtualPc : public ModelPc {
 public:
  explicit VirtualPc(std::uint32_t start_tick = 0) : ModelPc(start_tick, Clock::virtual_time) {}

  // Commands in order of time.
  void add(TimedCommand command) {
    commands_.push_back(std::move(command));
    nothing_arrives_before(0);
  }
  void key_byte(std::uint64_t time_ns, std::uint8_t byte) {
    add({time_ns, TimedCommand::Kind::key_byte, byte, {}});
  }
  void end_at(std::uint64_t time_ns) { add({time_ns, TimedCommand::Kind::end, 0, {}}); }

 protected:
  ~VirtualPc() = default;

  virtual void take_shot(const std::string&) {}
  // The next command once those added are used up, for a host that reads its commands as the
  // run goes rather than all at once; false when there is none.
  virtual bool next_command(TimedCommand&) { return false; }
  // Virtual time is about to move from time_ns() to the given time.
  virtual void advancing(std::uint64_t) {}

  void arrive() override;
  void wait(std::uint64_t next_tick_ns) override;

 private:
  // Whether a command is left, fetching the next one when the queue is empty.
  bool have_command();

  std::deque<TimedCommand> commands_;
};

// A virtual PC with nothing but the commands, for running the program in tests.
class PlainVirtualPc final : public VirtualPc {
 public:
  using VirtualPc::VirtualPc;
};

}  // namespace vortelan::model
