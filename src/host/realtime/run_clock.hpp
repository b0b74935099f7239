#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vortelan::realtime {

// The game's clock: monotonic nanoseconds since the run started, read by the game's thread and
// the audio device's alike. Ticks come at the same times on it as in virtual time. It stands
// still while paused, and goes on from where it stood: the game never sees the pause.
class RunClock {
 public:
  void start() { origin_.store(now().count(), std::memory_order_release); }
  bool started() const { return origin_.load(std::memory_order_acquire) != unset; }
  std::uint64_t ns() const {
    const std::int64_t stood = paused_at_.load(std::memory_order_acquire);
    if (stood != running) return static_cast<std::uint64_t>(stood);
    const auto elapsed = now().count() - origin_.load(std::memory_order_acquire);
    return elapsed < 0 ? 0 : static_cast<std::uint64_t>(elapsed);
  }

  // Only on the thread that started the clock.
  void pause() {
    if (paused()) return;
    paused_at_.store(static_cast<std::int64_t>(ns()), std::memory_order_release);
  }
  void resume() {
    const std::int64_t stood = paused_at_.load(std::memory_order_acquire);
    if (stood == running) return;
    // The origin moves on by the time the clock stood, before the clock is seen running again.
    origin_.store(now().count() - stood, std::memory_order_release);
    paused_at_.store(running, std::memory_order_release);
  }
  bool paused() const { return paused_at_.load(std::memory_order_acquire) != running; }

 private:
  static std::chrono::nanoseconds now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
  static constexpr std::int64_t unset = INT64_MIN;
  static constexpr std::int64_t running = -1;
  std::atomic<std::int64_t> origin_{unset};
  std::atomic<std::int64_t> paused_at_{running};
};

}  // namespace vortelan::realtime
