/*
 * Loads the settings at the start and writes changes back, with StoredSettings as the memory
 * between the two. A save compares against that memory, reads the file afresh and merges the
 * differences into the text found there. The memory takes the new settings only after a successful
 * write, or when the text needs no change, so a failed write is tried again at the next save.
 */
#include "host/realtime/stored_settings.hpp"

namespace vortelan::realtime {

namespace {

// False only the first time, with the reason in error; after that true, though nothing is written,
// so the player is not told again.
bool read_only(StoredSettings& stored, std::string& error) {
  stored.read_only = true;
  if (stored.said_read_only) return true;
  stored.said_read_only = true;
  error = stored.path + " is read-only: the settings changed in this run are not kept";
  return false;
}

}  // namespace

StoredSettings load_settings(SystemFiles& files, std::ostream& warnings) {
  StoredSettings stored;
  stored.path = files.settings_path();
  if (stored.path.empty()) return stored;
  const LoadedSettings loaded =
      settings_from_file(files.read_file(stored.path, largest_settings_file), stored.path);
  warnings << loaded.warning;
  stored.settings = loaded.settings;
  stored.found = loaded.found;
  stored.writable = loaded.writable;
  stored.read_only = loaded.read_only;
  return stored;
}

bool save_settings(SystemFiles& files, StoredSettings& stored, const Settings& settings,
                   std::string& error) {
  // Equal settings stop here only if the file was found; a missing one goes on to the checks
  // below.
  if (stored.path.empty() || (stored.found && settings == stored.settings)) return true;
  if (stored.read_only) return read_only(stored, error);
  if (!stored.writable) return true;

  // The file as it is now: the player may have edited it while the game ran.
  const FileRead now = files.read_file(stored.path, largest_settings_file);
  std::string text;
  if (now.outcome == FileRead::Outcome::missing) {
    text = format_settings(settings);
  } else {
    const LoadedSettings loaded = settings_from_file(now, stored.path);
    if (loaded.read_only) return read_only(stored, error);
    if (!loaded.writable) {
      // Damaged or taken away while the game ran: what the player put there stays.
      error = loaded.problem + "; the settings changed in this run are not kept";
      // Later saves now return at the writable check, so this problem is reported once.
      stored.writable = false;
      return false;
    }
    text = updated_settings(now.text, stored.settings, settings);
    // The file already says this, perhaps by the player's own edit, so only the stored copy
    // catches up.
    if (text == now.text) {
      stored.settings = settings;
      stored.found = true;
      return true;
    }
  }
  if (!files.write_file(stored.path, text, error)) return false;
  stored.settings = settings;
  stored.found = true;
  return true;
}

}  // namespace vortelan::realtime
