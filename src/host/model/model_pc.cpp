#include "host/model/model_pc.hpp"

#include <cstring>

#include "host/model/tick_clock.hpp"
#include "machine/frame.hpp"
#include "machine/keyboard.hpp"

namespace vortelan::model {

namespace {

// A thrown end of the run, caught by run(): the program's routines never return by
// themselves, so a run ends by unwinding out of them.
struct RunEnded {
  RunResult result;
};

// How many polls in a row must change nothing before the host may wait. The game's longest
// stretch of polls that changes nothing it shows, and yet moves it on, is a state change of
// the main loop, which is drawn within two passes of it; this is well beyond that.
constexpr int quiet_polls_before_wait = 32;

constexpr std::uint16_t keyboard_data_port = 0x60;
constexpr std::uint16_t gate_port = 0x61;
constexpr std::uint16_t tick_count_low = 0x6C;
constexpr std::uint16_t tick_count_high = 0x6E;
constexpr std::uint8_t keyboard_vector = 0x09;

}  // namespace

ModelPc::ModelPc(std::uint32_t start_tick, Clock clock)
    : start_tick_(start_tick),
      clock_(clock),
      tick_count_(bios_count(0)),
      next_tick_ns_(tick_time_ns(1)) {
  vectors_[keyboard_vector] = bios_keyboard_handler;
}

RunResult ModelPc::run() {
  try {
    start_program(*this);
  } catch (const RunEnded& end) {
    return end.result;
  }
}

std::uint32_t ModelPc::bios_count(std::uint64_t ticks) const {
  return static_cast<std::uint32_t>((start_tick_ + ticks) % ticks_per_day);
}

void ModelPc::set_time(std::uint64_t time_ns) {
  if (time_ns <= time_ns_) return;
  time_ns_ = time_ns;
  while (time_ns_ >= next_tick_ns_) {
    ++ticks_;
    next_tick_ns_ = tick_time_ns(ticks_ + 1);
  }
  tick_count_ = bios_count(ticks_);
}

void ModelPc::poll_point() {
  // A handler that polls (none does) must not re-enter the host.
  if (in_poll_) return;
  in_poll_ = true;
  settle_speaker();
  if (time_ns_ >= arrivals_from_ns_) arrive();
  const bool changed = activity_ || ticks_ != ticks_at_last_poll_;
  activity_ = false;
  ticks_at_last_poll_ = ticks_;
  if (changed) {
    quiet_polls_ = 0;
  } else if (++quiet_polls_ >= quiet_polls_before_wait) {
    quiet_polls_ = 0;
    wait(next_tick_ns_);
    arrive();
  }
  in_poll_ = false;
}

void ModelPc::deliver_key_byte(std::uint8_t byte) {
  keyboard_data_ = byte;
  activity_ = true;
  // The system's own handler takes the byte when the game's is not installed.
  if (vectors_[keyboard_vector] == program_keyboard_handler) keyboard_interrupt();
}

void ModelPc::stop() {
  in_poll_ = false;
  throw RunEnded{RunResult{false, 0}};
}

std::uint8_t ModelPc::port_in(std::uint16_t port) {
  if (port == keyboard_data_port) return keyboard_data_;
  if (port == gate_port) return speaker_.gate();
  return 0xFF;
}

void ModelPc::port_out(std::uint16_t port, std::uint8_t value) {
  // A tone that the game starts and stops between two polls was still asked for, so it is
  // heard before the gate closes on it.
  const bool closes_gate = port == gate_port && (value & 3) != 3;
  if (closes_gate) settle_speaker();
  if (speaker_.port_out(port, value)) activity_ = true;
  if (closes_gate) settle_speaker();
}

// Otherwise the speaker is heard as it stands at a poll: the game's work between two polls
// takes no time, so the passing state while a tone is started (the old count sounding for the
// moment between opening the gate and loading the new count) is no sound at all.
void ModelPc::settle_speaker() {
  if (speaker_.divisor() == heard_divisor_) return;
  heard_divisor_ = speaker_.divisor();
  speaker_changed(SpeakerEvent{time_ns_, heard_divisor_});
}

std::uint16_t ModelPc::bios_data_word(std::uint16_t offset) {
  poll_point();
  const std::uint32_t count = tick_count();
  if (offset == tick_count_low) return static_cast<std::uint16_t>(count & 0xFFFF);
  if (offset == tick_count_high) return static_cast<std::uint16_t>(count >> 16);
  return 0;
}

DosTime ModelPc::dos_time_of_day() {
  poll_point();
  // The game's pauses read it in a spin, and it changes only with the tick count.
  const std::uint32_t count = tick_count();
  if (count != time_of_day_count_) {
    time_of_day_ = model::dos_time_of_day(count);
    time_of_day_count_ = count;
  }
  return time_of_day_;
}

DosTime ModelPc::dos_time_of_day_after(DosTime reading) {
  for (;;) {
    const DosTime now = dos_time_of_day();
    if (now != reading) return now;
    // In virtual time nothing can change before the next wait: the quiet asks up to it are
    // counted at once, and the next ask is the one that waits.
    if (clock_ == Clock::virtual_time && quiet_polls_ > 0) {
      quiet_polls_ = quiet_polls_before_wait - 1;
    }
  }
}

FarPointer ModelPc::dos_get_vector(std::uint8_t vector) {
  return vectors_[vector];
}

void ModelPc::dos_set_vector(std::uint8_t vector, FarPointer handler) {
  vectors_[vector] = handler;
}

FarPointer ModelPc::keyboard_interrupt_address() {
  return program_keyboard_handler;
}

void ModelPc::bios_set_video_mode(VideoMode mode) {
  if (mode.number == mode5 && !colour_adapter_) return;
  mode_ = mode;
  std::memset(memory_, 0, sizeof memory_);
  activity_ = true;
  screen_changed_ = true;
  video_mode_changed(mode);
}

VideoMode ModelPc::bios_video_mode() {
  return mode_;
}

std::uint8_t* ModelPc::video_memory() {
  return memory_;
}

void ModelPc::video_memory_written() {
  activity_ = true;
  screen_changed_ = true;
}

bool ModelPc::take_screen_change() {
  const bool changed = screen_changed_;
  screen_changed_ = false;
  return changed;
}

void ModelPc::poll() {
  poll_point();
}

void ModelPc::dos_terminate(std::uint8_t code) {
  settle_speaker();
  program_exiting(code);
  in_poll_ = false;
  throw RunEnded{RunResult{true, code}};
}

}  // namespace vortelan::model
