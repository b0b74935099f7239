#pragma once

#include <ostream>
#include <string>

#include "host/realtime/settings.hpp"

namespace vortelan::realtime {

// The settings as found in their file, and whether the file may be written at the end: a file
// that could not be read or understood is left for the player to look at, not replaced.
struct StoredSettings {
  std::string path;  // empty: no place for settings is known
  Settings settings;
  bool found = false;  // the file was there and read
  bool writable = false;
};

// The settings in folder/settings.conf. A missing file gives the defaults; a damaged or
// unreadable one gives the defaults and one line on warnings, never a refusal to start.
StoredSettings load_settings(const std::string& folder, std::ostream& warnings);

// Writes the settings whole or not at all, unless they are what the file held at the start:
// then the file stays as the player left it, even if edited since; false, with the reason, if
// they could not be written.
bool save_settings(const StoredSettings& stored, const Settings& settings, std::string& error);

}  // namespace vortelan::realtime
