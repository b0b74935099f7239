#pragma once

#include <cstdint>
#include <cstdio>

namespace vortelan::realtime {

// When the environment names a file in VORTELAN_TIMING_LOG, the moments that the measuring
// scripts need go there, one a line: the event, the monotonic clock in ns (the clock that
// CLOCK_MONOTONIC reads), and for keys the byte in hex, for the speaker the game's time in ns
// and the divisor.
class TimingLog {
 public:
  explicit TimingLog(const char* path);
  ~TimingLog();
  TimingLog(const TimingLog&) = delete;
  TimingLog& operator=(const TimingLog&) = delete;

  void note(const char* event);
  void note(const char* event, std::uint8_t byte);
  // A change of the speaker: the game's time of it and the divisor (0: off).
  void note_speaker(std::uint64_t game_ns, std::uint32_t divisor);
  bool on() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace vortelan::realtime
