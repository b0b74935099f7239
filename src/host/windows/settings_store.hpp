#pragma once

#include <ostream>
#include <string>

#include "host/realtime/settings.hpp"

namespace vortelan::windows {

// The settings as found in %APPDATA%\Vortelan\settings.conf, and whether the file may be
// written at the end: a file that could not be read or understood is left for the player to
// look at, not replaced.
struct StoredSettings {
  std::wstring path;  // empty: no place for settings is known
  realtime::Settings settings;
  bool writable = false;
};

// The settings in folder\settings.conf. A missing file gives the defaults; a damaged or
// unreadable one gives the defaults and one line on warnings, never a refusal to start.
StoredSettings load_settings(const std::wstring& folder, std::ostream& warnings);

// The Vortelan folder in the user's roaming application data; empty if there is none.
std::wstring settings_folder();

// Writes the settings whole or not at all (unless they are what the file holds already),
// making the folder if it is not there; false, with the reason, if they could not be written.
bool save_settings(const StoredSettings& stored, const realtime::Settings& settings,
                   std::string& error);

}  // namespace vortelan::windows
