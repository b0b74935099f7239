/*
 * Writes a file under a temporary name and renames it once complete, so the old content stays
 * until then. open, write and commit run in that order. write reports nothing itself: a failure
 * stays in the stream's error flag until commit looks at it.
 */
#include "host/headless/output_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vortelan::headless {

bool OutputFile::open() {
  std::vector<char> name(path_.begin(), path_.end());
  const char suffix[] = ".tmp-XXXXXX";
  // sizeof counts the terminating zero, which mkstemp needs. Adding to the full path keeps both
  // names in one directory, as the rename requires.
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    fail(errno);
    return false;
  }
  temporary_ = name.data();
  // mkstemp makes the file private; an output gets the usual permissions.
  const mode_t mask = umask(0);
  // The mask can be read only by replacing it, so it is put back at once.
  umask(mask);
  // A mask of 022 gives 0644.
  fchmod(fd, 0666 & ~mask);
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    // errno is used before close and discard can change it.
    fail(errno);
    close(fd);
    discard();
    return false;
  }
  return true;
}

void OutputFile::write(std::span<const unsigned char> bytes) {
  if (stream_ != nullptr && !bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream_);
}

bool OutputFile::commit() {
  if (stream_ == nullptr) return false;
  const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  // Kept because fclose may overwrite errno.
  const int write_error = errno;
  const bool closed = std::fclose(stream_) == 0;
  // fclose gives up the stream even when it fails, so discard must not close it again.
  stream_ = nullptr;
  if (!written || !closed) {
    fail(written ? errno : write_error);
    discard();
    return false;
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    fail(errno);
    discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void OutputFile::discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    std::remove(temporary_.c_str());
    temporary_.clear();
  }
}

void OutputFile::fail(int error_number) {
  error_ = "cannot write " + path_ + ": " + std::strerror(error_number);
}

bool write_file(const std::string& path, std::span<const unsigned char> bytes, std::string& error) {
  OutputFile file(path);
  if (!file.open()) {
    error = file.error();
    return false;
  }
  file.write(bytes);
  if (!file.commit()) {
    error = file.error();
    return false;
  }
  return true;
}

}  // namespace vortelan::headless
