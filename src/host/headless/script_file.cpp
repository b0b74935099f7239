#include "host/headless/script_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace vortelan::headless {

namespace {

constexpr std::size_t first_capacity = 64 * 1024;

// Reads to the end into text; the error number of what went wrong, or 0.
int read_to_end(int descriptor, std::size_t expected_size, std::string& text) {
  try {
    // A file's size is known, and read into a buffer of that size; a pipe's buffer doubles.
    text.reserve(expected_size > 0 ? expected_size + 1 : first_capacity);
    for (;;) {
      if (text.size() == text.capacity()) text.reserve(text.capacity() * 2);
      const std::size_t at = text.size();
      text.resize(text.capacity());
      const ssize_t got = ::read(descriptor, text.data() + at, text.size() - at);
      if (got < 0) {
        const int error = errno;
        text.resize(at);
        if (error == EINTR) continue;
        return error;
      }
      text.resize(at + static_cast<std::size_t>(got));
      if (got == 0) return 0;
    }
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  } catch (const std::length_error&) {
    return ENOMEM;
  }
}

}  // namespace

bool read_script_file(const std::string& path, int standard_input, std::string& text,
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
    const std::size_t size = S_ISREG(status.st_mode) && status.st_size > 0
                                 ? static_cast<std::size_t>(status.st_size)
                                 : 0;
    error = read_to_end(descriptor, size, text);
  }
  if (descriptor >= 0 && !from_input) ::close(descriptor);
  if (error == 0) return true;
  text.clear();
  text.shrink_to_fit();
  identity = {};
  reason = std::strerror(error);
  return false;
}

}  // namespace vortelan::headless
