#include "host/realtime/stored_settings.hpp"

namespace vortelan::realtime {

StoredSettings load_settings(SystemFiles& files, std::ostream& warnings) {
  StoredSettings stored;
  stored.path = files.settings_path();
  if (stored.path.empty()) return stored;
  const LoadedSettings loaded = settings_from_file(files.read_settings(stored.path), stored.path);
  warnings << loaded.warning;
  stored.settings = loaded.settings;
  stored.found = loaded.found;
  stored.writable = loaded.writable;
  return stored;
}

bool save_settings(SystemFiles& files, const StoredSettings& stored, const Settings& settings,
                   std::string& error) {
  if (!stored.writable || stored.path.empty() || (stored.found && settings == stored.settings)) {
    return true;
  }
  return files.write_settings(stored.path, format_settings(settings), error);
}

}  // namespace vortelan::realtime
