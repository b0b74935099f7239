/*
 * Loads the settings text with POSIX reads and stores it through the shared output helpers, making
 * the folders above the file before the file is written.
 */
#include "host/sdl/settings_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/files/output.hpp"

namespace vortelan::sdl {

realtime::SettingsFileRead read_settings_file(const std::string& path) {
  using Outcome = realtime::SettingsFileRead::Outcome;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {Outcome::missing, {}};
    return {Outcome::unreadable, std::strerror(errno)};
  }
  realtime::SettingsFileRead result{Outcome::read, {}};
  char buffer[4096];
  while (result.text.size() <= realtime::largest_settings_file) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A signal came before any byte was read: nothing is lost, and the read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // The whole result is replaced, so the part read before the failure is not handed on as the
      // file's text.
      result = {Outcome::unreadable, std::strerror(errno)};
      break;
    }
    if (got == 0) break;
    result.text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return result;
}

bool write_settings_file(const std::string& path, std::string_view text, std::string& error) {
  if (!files::make_folders(std::filesystem::path(path).parent_path().string(), error)) {
    return false;
  }
  return files::write_whole_file(
      path, {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, error);
}

}  // namespace vortelan::sdl
