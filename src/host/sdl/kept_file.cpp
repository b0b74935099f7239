/*
 * Reads, writes and renames the small files the program keeps, putting the file helpers' results
 * in the terms of the realtime code. Failures to write or rename come back as false with a reason.
 */
#include "host/sdl/kept_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/files/output.hpp"
#include "host/files/small_file.hpp"

namespace vortelan::sdl {

realtime::FileRead read_kept_file(const std::string& path, std::size_t most) {
  files::SmallFile file = files::read_small_file(path, most);
  using Outcome = realtime::FileRead::Outcome;
  const Outcome outcome = file.outcome == files::SmallFile::Outcome::missing ? Outcome::missing
                          : file.outcome == files::SmallFile::Outcome::read  ? Outcome::read
                                                                             : Outcome::unreadable;
  return {outcome, std::move(file.text), file.read_only};
}

bool write_kept_file(const std::string& path, std::string_view text, std::string& error) {
  // When the folders cannot be made, `error` already holds the reason and no write is tried.
  if (!files::make_folders(std::filesystem::path(path).parent_path().string(), error)) {
    return false;
  }
  return files::write_whole_file(
      path, {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, error);
}

bool rename_without_replacing(const std::string& from, const std::string& to, std::string& error) {
  // The check for a free name and the rename are one step in the kernel, so a file made by another
  // process in between cannot be replaced.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system that cannot rename so may still link: the new name is taken only if free.
  if (errno == EINVAL || errno == ENOSYS) {
    if (link(from.c_str(), to.c_str()) == 0) {
      if (unlink(from.c_str()) == 0) return true;
      // Taking the new name back may change errno, and the message must tell why the old name
      // could not be removed.
      const int failure = errno;
      unlink(to.c_str());
      errno = failure;
    }
  }
  error = "cannot rename " + from + " to " + to + ": " + std::strerror(errno);
  return false;
}

}  // namespace vortelan::sdl
