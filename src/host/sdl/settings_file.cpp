#include "host/sdl/settings_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/files/output.hpp"

namespace vortelan::realtime {

namespace {

constexpr const char* file_name = "settings.conf";

// The file's text, up to a byte past the most a settings file holds.
SettingsFileRead read_whole(const std::string& path) {
  using Outcome = SettingsFileRead::Outcome;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {Outcome::missing, {}};
    return {Outcome::unreadable, std::strerror(errno)};
  }
  SettingsFileRead result{Outcome::read, {}};
  char buffer[4096];
  while (result.text.size() <= largest_settings_file) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result = {Outcome::unreadable, std::strerror(errno)};
      break;
    }
    if (got == 0) break;
    result.text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return result;
}

}  // namespace

StoredSettings load_settings(const std::string& folder, std::ostream& warnings) {
  StoredSettings stored;
  if (folder.empty()) return stored;
  stored.path = folder + "/" + file_name;
  const LoadedSettings loaded = settings_from_file(read_whole(stored.path), stored.path);
  warnings << loaded.warning;
  stored.settings = loaded.settings;
  stored.found = loaded.found;
  stored.writable = loaded.writable;
  return stored;
}

bool save_settings(const StoredSettings& stored, const Settings& settings, std::string& error) {
  if (!stored.writable || stored.path.empty() || (stored.found && settings == stored.settings)) {
    return true;
  }
  const std::string text = format_settings(settings);

  if (!files::make_folders(std::filesystem::path(stored.path).parent_path().string(), error)) {
    return false;
  }
  // Whole or not at all; a link to a file kept elsewhere stays a link, its target written.
  return files::write_whole_file(
      stored.path, {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, error);
}

}  // namespace vortelan::realtime
