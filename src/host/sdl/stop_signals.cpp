/*
 * Turns stop signals into a flag, a readable descriptor and, once the event queue is said to run,
 * an SDL quit event.
 */
#include "host/sdl/stop_signals.hpp"

#include <SDL2/SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace vortelan::sdl {

namespace {
sigset_t stop_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // The terminal that started the game closed: the same as being asked to stop.
  sigaddset(&set, SIGHUP);
  return set;
}
}  // namespace

StopSignals::StopSignals() : descriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  const sigset_t set = stop_set();
  // Blocked before the thread starts, as a thread inherits its maker's mask; sigwait needs the
  // signals blocked, or their default action could end the process.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watcher_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals() {
  closing_.store(true);
  // With closing_ set first, the watcher woken by this signal returns instead of recording a
  // request. It is joined before the descriptor is closed, as it may still be writing there.
  pthread_kill(watcher_.native_handle(), SIGTERM);
  watcher_.join();
  if (descriptor_ >= 0) close(descriptor_);
}

void StopSignals::watch() {
  const sigset_t set = stop_set();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (closing_.load()) return;
    requested_.store(true);
    if (descriptor_ >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const auto written = write(descriptor_, &one, sizeof one);
    }
    if (queue_running_.load(std::memory_order_acquire)) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }
}

}  // namespace vortelan::sdl
