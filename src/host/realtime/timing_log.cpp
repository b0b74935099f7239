/*
 * Writes a line per event to a file opened once, stamped with the steady clock at the call. With
 * no path, or a file that cannot be opened, file_ stays null and the notes return at once, so
 * callers need not ask on() first.
 */
#include "host/realtime/timing_log.hpp"

#include <chrono>

namespace vortelan::realtime {

namespace {
// The steady clock is CLOCK_MONOTONIC where there is one, which the measuring scripts read too.
unsigned long long monotonic_ns() {
  return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
}
}  // namespace

TimingLog::TimingLog(const char* path) {
  if (path != nullptr && *path != '\0') file_ = std::fopen(path, "w");
}

TimingLog::~TimingLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void TimingLog::note(const char* event) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "%s %llu\n", event, monotonic_ns());
  // Flushed line by line, so that what was noted is still there if the program dies.
  std::fflush(file_);
}

void TimingLog::note(const char* event, std::uint8_t byte) {
  if (file_ == nullptr) return;
  // Two hex digits whatever the value: a byte of 10 is written as 0A.
  std::fprintf(file_, "%s %llu %02X\n", event, monotonic_ns(), byte);
  std::fflush(file_);
}

void TimingLog::note_speaker(std::uint64_t game_ns, std::uint32_t divisor) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "speaker %llu %llu %u\n", monotonic_ns(),
               static_cast<unsigned long long>(game_ns), divisor);
  std::fflush(file_);
}

}  // namespace vortelan::realtime
