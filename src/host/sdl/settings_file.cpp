#include "host/sdl/settings_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/files/output.hpp"

namespace vortelan::desktop {

namespace {

constexpr const char* file_name = "settings.conf";
// Far more than any settings file holds: a larger one is not one.
constexpr std::size_t largest_file = 64 * 1024;

bool read_whole(const std::string& path, std::string& text, std::string& why,
                bool* missing = nullptr) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (missing != nullptr) *missing = errno == ENOENT;
    why = std::strerror(errno);
    return false;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = std::strerror(errno);
      close(fd);
      return false;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > largest_file) {
      why = "larger than a settings file can be";
      close(fd);
      return false;
    }
  }
  close(fd);
  return true;
}

}  // namespace

StoredSettings load_settings(const std::string& folder, std::ostream& warnings) {
  StoredSettings stored;
  if (folder.empty()) return stored;
  stored.path = folder + "/" + file_name;
  std::string text;
  std::string why;
  bool missing = false;
  if (!read_whole(stored.path, text, why, &missing)) {
    if (missing) {
      stored.writable = true;
    } else {
      warnings << "vortelan: cannot read the settings in " << stored.path << " (" << why
               << "); starting with the defaults\n";
    }
    return stored;
  }
  if (!parse_settings(text, stored.settings, why)) {
    warnings << "vortelan: " << stored.path << ": " << why
             << "; starting with the defaults, and the file is left as it is\n";
    stored.settings = Settings{};
    return stored;
  }
  stored.writable = true;
  return stored;
}

bool save_settings(const StoredSettings& stored, const Settings& settings, std::string& error) {
  if (!stored.writable || stored.path.empty()) return true;
  const std::string text = format_settings(settings);
  std::string old;
  std::string why;
  if (read_whole(stored.path, old, why) && old == text) return true;

  if (!files::make_folders(std::filesystem::path(stored.path).parent_path().string(), error)) {
    return false;
  }
  // Whole or not at all; a link to a file kept elsewhere stays a link, its target written.
  return files::write_whole_file(
      stored.path, {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, error);
}

}  // namespace vortelan::desktop
