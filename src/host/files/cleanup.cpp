#include "host/files/cleanup.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace vortelan::files {

namespace {

// Changed only with the signals blocked; read by the handler.
Leftover* volatile newest = nullptr;

// SIGQUIT asks for a core dump as well, but a dump is of no use to a player, and its default
// would leave the temporary files. SIGPIPE too: a reader of standard output that goes away ends
// the run like any other signal.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : ending_signals) sigaddset(&set, signal);
  return set;
}

void on_signal(int signal) {
  remove_leftovers();
  _exit(128 + signal);
}

}  // namespace

void list_leftover(Leftover& entry) {
  entry.previous = nullptr;
  entry.next = newest;
  if (entry.next != nullptr) entry.next->previous = &entry;
  newest = &entry;
}

void unlist_leftover(Leftover& entry) {
  if (entry.previous != nullptr) {
    entry.previous->next = entry.next;
  } else if (newest == &entry) {
    newest = entry.next;
  }
  if (entry.next != nullptr) entry.next->previous = entry.previous;
  entry.previous = entry.next = nullptr;
}

void remove_leftovers() {
  for (Leftover* entry = newest; entry != nullptr; entry = entry->next) {
    if (!entry->folder) unlinkat(entry->at, entry->path, 0);
  }
  // Newest first: a folder made inside another is removed before it.
  for (Leftover* entry = newest; entry != nullptr; entry = entry->next) {
    if (entry->folder) unlinkat(entry->at, entry->path, AT_REMOVEDIR);
  }
}

BlockSignals::BlockSignals() {
  const sigset_t set = ending_set();
  pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

BlockSignals::~BlockSignals() {
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

void size_limit_is_a_write_error() {
  signal(SIGXFSZ, SIG_IGN);
}

void end_on_signals() {
  size_limit_is_a_write_error();
  for (const int signal : ending_signals) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = on_signal;
    action.sa_mask = ending_set();
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace vortelan::files
