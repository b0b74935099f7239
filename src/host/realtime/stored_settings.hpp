#pragma once

#include <ostream>
#include <string>

#include "host/realtime/settings.hpp"
#include "host/realtime/system_files.hpp"

namespace vortelan::realtime {

// The settings as found in their file at the start, and whether the file may be written at
// the end: a file that could not be read or understood is left for the player to look at.
struct StoredSettings {
  std::string path;  // empty: the system gives no place for settings
  Settings settings;
  bool found = false;  // the file was there and read
  bool writable = false;
};

// The settings in the system's settings file. A missing file gives the defaults; a damaged or
// unreadable one gives the defaults and one line on warnings, never a refusal to start.
StoredSettings load_settings(SystemFiles& files, std::ostream& warnings);

// Writes the settings whole or not at all, unless they are what the file held at the start:
// then the file stays as the player left it, even if edited since. A missing file is made.
// False, with the reason, if they could not be written.
bool save_settings(SystemFiles& files, const StoredSettings& stored, const Settings& settings,
                   std::string& error);

}  // namespace vortelan::realtime
