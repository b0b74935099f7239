#include "host/files/small_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vortelan::files {

namespace {

// What is there instead of a regular file; empty for a regular file.
std::string not_a_file(mode_t mode) {
  const char* what = S_ISREG(mode)                    ? nullptr
                     : S_ISDIR(mode)                  ? "a folder"
                     : S_ISFIFO(mode)                 ? "a FIFO"
                     : S_ISSOCK(mode)                 ? "a socket"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                      : "something else";
  return what == nullptr ? std::string() : std::string("it is ") + what + ", not a regular file";
}

SmallFile unreadable(std::string why) {
  return {SmallFile::Outcome::unreadable, std::move(why), false};
}

}  // namespace

SmallFile read_small_file(const std::string& path, std::size_t most) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return {};
    return unreadable(std::strerror(errno));
  }
  if (std::string why = not_a_file(status.st_mode); !why.empty()) return unreadable(why);
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return {};
    return unreadable(std::strerror(errno));
  }
  // What was opened is what is read: it may have been put there since it was looked at.
  SmallFile file{SmallFile::Outcome::read, {}, false};
  if (fstat(descriptor, &status) != 0) {
    file = unreadable(std::strerror(errno));
  } else if (std::string why = not_a_file(status.st_mode); !why.empty()) {
    file = unreadable(why);
  }
  char buffer[4096];
  while (file.outcome == SmallFile::Outcome::read && file.text.size() <= most) {
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      file = unreadable(std::strerror(errno));
    } else if (got == 0) {
      break;
    } else {
      file.text.append(buffer, static_cast<std::size_t>(got));
    }
  }
  if (file.text.size() > most + 1) file.text.resize(most + 1);
  if (file.outcome == SmallFile::Outcome::read) {
    // No write permission for anyone counts too: that is how a player marks a file as theirs
    // alone to change, and root would otherwise write it regardless.
    file.read_only =
        (status.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
  }
  close(descriptor);
  return file;
}

}  // namespace vortelan::files
