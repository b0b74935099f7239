#pragma once

#include <ostream>
#include <string>

#include "host/realtime/settings.hpp"
#include "host/realtime/system_files.hpp"

namespace vortelan::realtime {

// The settings as their file holds them (as found at the start, then as last stored), and
// what may be done with the file: one that could not be read or understood is left for the
// player to look at, and one the player made read-only is only read.
struct StoredSettings {
  std::string path;  // empty: the system gives no place for settings
  Settings settings;
  bool found = false;  // the file was there and read
  bool writable = false;
  bool read_only = false;
  bool said_read_only = false;  // the player has been told that changes are not kept
};

// The settings in the system's settings file. A missing file gives the defaults; a damaged or
// unreadable one gives the defaults and one line on warnings, never a refusal to start.
StoredSettings load_settings(SystemFiles& files, std::ostream& warnings);

// Stores the settings that differ from those stored, in the file as it is now: each on its own
// line, every other line (the player's comments, an edit made meanwhile) left as it is. A
// missing file is made whole. Nothing is written when nothing changed, nor into a file that
// is damaged or read-only: false, with the reason for the player, when changes are not kept
// (said once for a read-only file) or could not be written.
bool save_settings(SystemFiles& files, StoredSettings& stored, const Settings& settings,
                   std::string& error);

}  // namespace vortelan::realtime
