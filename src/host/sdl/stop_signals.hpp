#pragma once

#include <atomic>
#include <thread>

namespace vortelan::sdl {

// Ctrl+C in the terminal, SIGTERM and SIGHUP end the game at once. The signals are blocked in the
// thread that makes this and in every thread started after it (SDL's among them), and a
// thread of its own waits for them and turns them into a quit event, which wakes the game's
// thread from its wait for events; a handler could not safely touch the event queue.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool requested() const { return requested_.load(); }
  // Readable once a stop is requested, for a wait that SDL's quit event would not wake.
  int descriptor() const { return descriptor_; }
  // SDL's event queue is running, from this thread's point of view: quit events may go there.
  // Before this, and after this object is gone, a signal only sets the flag.
  void event_queue_running() { queue_running_.store(true, std::memory_order_release); }

 private:
  void watch();

  std::atomic<bool> requested_{false};
  std::atomic<bool> queue_running_{false};
  std::atomic<bool> closing_{false};
  int descriptor_ = -1;
  std::thread watcher_;
};

}  // namespace vortelan::sdl
