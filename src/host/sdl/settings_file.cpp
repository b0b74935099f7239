#include "host/sdl/settings_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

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

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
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

  std::error_code failure;
  const std::filesystem::path folder = std::filesystem::path(stored.path).parent_path();
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    error = "cannot make the folder " + folder.string() + ": " + failure.message();
    return false;
  }
  // A settings file that is a link to one kept elsewhere stays a link: its target is written.
  std::string target = stored.path;
  if (char* resolved = realpath(stored.path.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  const std::string part = target + ".part";
  const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write " + part + ": " + std::strerror(errno);
    return false;
  }
  const bool written = write_all(fd, text) && fsync(fd) == 0;
  const int saved_errno = errno;
  if (close(fd) != 0 || !written) {
    error = "cannot write " + part + ": " + std::strerror(written ? errno : saved_errno);
    unlink(part.c_str());
    return false;
  }
  if (rename(part.c_str(), target.c_str()) != 0) {
    error = "cannot put the settings in place at " + target + ": " + std::strerror(errno);
    unlink(part.c_str());
    return false;
  }
  return true;
}

}  // namespace vortelan::desktop
