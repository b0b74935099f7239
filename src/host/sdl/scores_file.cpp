/*
 * Reads, replaces and renames a scores file with POSIX calls and the shared output helpers.
 * Reading tells its outcome in the returned value; writing and renaming return false and fill
 * error.
 */
#include "host/sdl/scores_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/files/output.hpp"

namespace vortelan::sdl {

scores::ScoresRead read_scores_file(const std::string& path) {
  using Outcome = scores::ScoresRead::Outcome;
  // O_NONBLOCK keeps the opening of a FIFO without a writer from waiting. The kind of file is
  // checked on the open descriptor, so what is checked is what is read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return {Outcome::missing, {}};
    return {Outcome::unreadable, std::strerror(errno)};
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return {Outcome::unreadable, "not a regular file"};
  }
  scores::ScoresRead result{Outcome::read, {}};
  char buffer[4096];
  // Reading goes on at exactly the largest size, so a longer file gives a text above it and can be
  // told from one that just fits.
  while (result.text.size() <= scores::largest_scores_file) {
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

bool write_scores_file(const std::string& path, std::string_view text, std::string& error) {
  if (!files::make_folders(std::filesystem::path(path).parent_path().string(), error)) {
    return false;
  }
  return files::write_whole_file(
      path, {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, error);
}

bool rename_without_replacing(const std::string& from, const std::string& to, std::string& error) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system that cannot rename so may still link: the new name is taken only if free.
  if (errno == EINVAL || errno == ENOSYS) {
    if (link(from.c_str(), to.c_str()) == 0) {
      if (unlink(from.c_str()) == 0) return true;
      // The old name could not be removed, so the new one is taken back. The reason is kept aside
      // because this second unlink may change errno.
      const int failure = errno;
      unlink(to.c_str());
      errno = failure;
    }
  }
  error = "cannot rename " + from + " to " + to + ": " + std::strerror(errno);
  return false;
}

}  // namespace vortelan::sdl
