/*
 * Feeds queued commands to the model through two hooks: arrive() delivers due key bytes, while
 * wait() takes shots, ends the run or moves time on. Both look only at the front of the queue, so
 * a due command behind another keeps its turn.
 */
#include "host/model/virtual_pc.hpp"

#include <cstdint>

namespace vortelan::model {

bool VirtualPc::have_command() {
  if (commands_.empty()) {
    TimedCommand command;
    if (next_command(command)) commands_.push_back(std::move(command));
  }
  return !commands_.empty();
}

void VirtualPc::arrive() {
  while (have_command() && commands_.front().kind == TimedCommand::Kind::key_byte &&
         commands_.front().time_ns <= time_ns()) {
    deliver_key_byte(commands_.front().byte);
    commands_.pop_front();
  }
  // The next key byte's time; a shot or the end first comes only in a wait.
  const bool key_next = have_command() && commands_.front().kind == TimedCommand::Kind::key_byte;
  nothing_arrives_before(key_next ? commands_.front().time_ns : UINT64_MAX);
}

void VirtualPc::wait(std::uint64_t next_tick_ns) {
  while (have_command() && commands_.front().time_ns <= time_ns()) {
    TimedCommand& command = commands_.front();
    if (command.kind == TimedCommand::Kind::key_byte) return;  // delivered at the next poll
    if (command.kind == TimedCommand::Kind::end) stop();
    take_shot(command.name);
    commands_.pop_front();
  }
  // The last shot may have emptied the queue, and front() below needs a command.
  if (!have_command()) stop();
  std::uint64_t until = next_tick_ns;
  // Commands already due are gone, so time moves forward: at 100, with a tick at 500 and a command
  // at 300, it goes to 300.
  if (commands_.front().time_ns < until) until = commands_.front().time_ns;
  advancing(until);
  set_time(until);
}

}  // namespace vortelan::model
