#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vortelan::realtime {

// A monotonic clock in nanoseconds from some fixed moment, never going back.
using MonotonicSource = std::int64_t (*)();

// The system's steady clock, CLOCK_MONOTONIC where there is one.
inline std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The game's clock: monotonic nanoseconds since the run started, read by the game's thread and
// the audio device's alike. Ticks come at the same times on it as in virtual time. It stands
// still while paused, and goes on from where it stood: the game never sees the pause. Before it
// starts it stands at 0, paused or not. It reads the steady clock, or the source a test gives
// it.
class RunClock {
 public:
  explicit RunClock(MonotonicSource source = steady_ns) : source_(source) {}

  void start() { origin_.store(source_(), std::memory_order_release); }
  bool started() const { return origin_.load(std::memory_order_acquire) != unset; }
  std::uint64_t ns() const {
    const std::int64_t stood = paused_at_.load(std::memory_order_acquire);
    if (stood != running) return static_cast<std::uint64_t>(stood);
    const std::int64_t origin = origin_.load(std::memory_order_acquire);
    if (origin == unset) return 0;
    const auto elapsed = source_() - origin;
    return elapsed < 0 ? 0 : static_cast<std::uint64_t>(elapsed);
  }
  // The source itself, which runs on while the clock stands: for what the host times in real
  // time, as a notice's two seconds.
  std::int64_t monotonic_ns() const { return source_(); }

  // Only on the thread that started the clock.
  void pause() {
    if (paused()) return;
    paused_at_.store(static_cast<std::int64_t>(ns()), std::memory_order_release);
  }
  void resume() {
    const std::int64_t stood = paused_at_.load(std::memory_order_acquire);
    if (stood == running) return;
    // The origin moves on by the time the clock stood, before the clock is seen running again.
    origin_.store(source_() - stood, std::memory_order_release);
    paused_at_.store(running, std::memory_order_release);
  }
  bool paused() const { return paused_at_.load(std::memory_order_acquire) != running; }

 private:
  static constexpr std::int64_t unset = INT64_MIN;
  static constexpr std::int64_t running = -1;
  MonotonicSource source_;
  std::atomic<std::int64_t> origin_{unset};
  std::atomic<std::int64_t> paused_at_{running};
};

}  // namespace vortelan::realtime
