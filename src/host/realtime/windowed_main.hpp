#pragma once

#include "host/realtime/session_recorder.hpp"
#include "host/realtime/settings.hpp"
#include "host/realtime/system.hpp"
#include "host/realtime/timing_log.hpp"
#include "host/realtime/windowed_pc.hpp"

namespace vortelan::realtime {

// The program in a window on the system, from its command line (UTF-8, argv[0] the program)
// to its exit status: 0 when the game ends, however it is ended; 1 when there is no display
// or a recording cannot be written; 2 for a wrong command line, or outputs of which one would
// write over another.
int windowed_main(int argc, const char* const* argv, System& system);

// How one run in a window went.
struct Played {
  int status = 0;
  bool exited = false;  // the game ended through its own exit, not by the window
  Settings keep;        // what to store of the settings
};

// Plays one run in a window, the display opened already: the settings stored and those for
// the run, the recorder if any, and where the player's choices and games are kept as they
// come. A window that cannot be opened gives status 1 and the message.
Played play_in_window(System& system, const Settings& stored, const Settings& run,
                      SessionRecorder* recorder, TimingLog& log, Keeping keeping = {});

}  // namespace vortelan::realtime
