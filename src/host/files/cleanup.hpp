#pragma once

#include <fcntl.h>
#include <signal.h>

namespace vortelan::files {

// A file or folder that this run made and would leave behind if it ended now. While listed, it
// is removed by remove_leftovers() and by the signal handlers of end_on_signals(). The path is
// taken from the folder `at` (an open folder's descriptor, or AT_FDCWD); both must stay valid
// and unchanged while the entry is listed.
struct Leftover {
  int at = AT_FDCWD;
  const char* path = nullptr;
  bool folder = false;  // removed only if empty
  Leftover* previous = nullptr;
  Leftover* next = nullptr;
};

// Lists or unlists an entry. Call with signals blocked (BlockSignals), together with the step
// that makes or removes the file, so that a signal never finds the one without the other.
void list_leftover(Leftover& entry);
void unlist_leftover(Leftover& entry);

// Removes every listed file, then every listed folder that is empty, newest first. Async-signal
// safe; the entries stay listed.
void remove_leftovers();

// Blocks SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE in the calling thread for its lifetime,
// so that the steps between construction and destruction are never cut in two by the end of the
// run. A signal that arrives meanwhile is delivered at destruction.
class BlockSignals {
 public:
  BlockSignals();
  ~BlockSignals();
  BlockSignals(const BlockSignals&) = delete;
  BlockSignals& operator=(const BlockSignals&) = delete;

 private:
  sigset_t saved_;
};

// From now on a file that would grow beyond the limit on the size of files (ulimit -f) is a
// write error, EFBIG ("File too large"), like a full disk, rather than SIGXFSZ ending the
// program with its temporary files left behind. For the whole process; every host that writes
// files calls it before it writes any.
void size_limit_is_a_write_error();

// From now on SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE end the program with status 128 +
// the signal's number, after remove_leftovers(). A signal that was ignored when the program
// started stays ignored (as under nohup). Also size_limit_is_a_write_error(). Threads other
// than the one that makes outputs should block these signals, so that the handler runs where
// the list is kept.
void end_on_signals();

}  // namespace vortelan::files
