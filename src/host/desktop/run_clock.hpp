#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vortelan::desktop {

// The game's clock: monotonic nanoseconds since the run started, read by the game's thread and
// the audio device's alike. Ticks come at the same times on it as in virtual time.
class RunClock {
 public:
  void start() { origin_.store(now().count(), std::memory_order_release); }
  bool started() const { return origin_.load(std::memory_order_acquire) != unset; }
  std::uint64_t ns() const {
    const auto elapsed = now().count() - origin_.load(std::memory_order_acquire);
    return elapsed < 0 ? 0 : static_cast<std::uint64_t>(elapsed);
  }

 private:
  static std::chrono::nanoseconds now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
  static constexpr std::int64_t unset = INT64_MIN;
  std::atomic<std::int64_t> origin_{unset};
};

}  // namespace vortelan::desktop
