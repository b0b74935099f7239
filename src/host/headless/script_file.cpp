#include "host/headless/script_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace vortelan::headless {

namespace {

constexpr std::size_t piece_size = 128 * 1024;

// Reads to the end into the reader; the error number of what went wrong, or 0.
int read_to_end(int descriptor, ScriptReader& reader) {
  try {
    const auto piece = std::make_unique<char[]>(piece_size);
    for (;;) {
      const ssize_t got = ::read(descriptor, piece.get(), piece_size);
      if (got < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (got == 0) return 0;
      // Read on past a wrong line, so that a script that cannot be read is still told as such.
      reader.read(std::string_view(piece.get(), static_cast<std::size_t>(got)));
    }
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  } catch (const std::length_error&) {
    return ENOMEM;
  }
}

}  // namespace

bool read_script_file(const std::string& path, int standard_input, ScriptReader& reader,
                      files::FileIdentity& identity, std::string& reason) {
  const bool from_input = path == "-";
  const int descriptor =
      from_input ? standard_input : ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  int error = 0;
  struct stat status {};
  if (descriptor < 0) {
    error = errno;
  } else if (fstat(descriptor, &status) != 0) {
    error = errno;
  } else if (S_ISDIR(status.st_mode)) {
    error = EISDIR;
  } else {
    identity = files::FileIdentity{true, status.st_dev, status.st_ino, {}};
    error = read_to_end(descriptor, reader);
  }
  if (descriptor >= 0 && !from_input) ::close(descriptor);
  if (error == 0) return true;
  identity = {};
  reason = std::strerror(error);
  return false;
}

}  // namespace vortelan::headless
