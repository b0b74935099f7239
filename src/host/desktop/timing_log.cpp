/*
 * Writes events to a text file, one per line, each with the monotonic time in nanoseconds. Every
 * note returns early when file_ is null, which is also what a failed open leaves, so callers need
 * not ask whether logging is on.
 */
#include "host/desktop/timing_log.hpp"

#include <time.h>

namespace vortelan::desktop {

namespace {
unsigned long long monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<unsigned long long>(now.tv_sec) * 1'000'000'000ull +
         static_cast<unsigned long long>(now.tv_nsec);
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
  // Flushed after each line, so that earlier events survive if the process ends abruptly.
  std::fflush(file_);
}

void TimingLog::note(const char* event, std::uint8_t byte) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "%s %llu %02X\n", event, monotonic_ns(), byte);
  std::fflush(file_);
}

void TimingLog::note_speaker(std::uint64_t game_ns, std::uint32_t divisor) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "speaker %llu %llu %u\n", monotonic_ns(),
               static_cast<unsigned long long>(game_ns), divisor);
  std::fflush(file_);
}

}  // namespace vortelan::desktop
