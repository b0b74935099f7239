#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace vortelan::headless {

// An output that appears whole or not at all: it is written under a temporary name in the same
// directory, and renamed to its own name only once complete. One that is dropped, or whose
// writing failed, leaves nothing behind.
class OutputFile {
 public:
  explicit OutputFile(std::string path) : path_(std::move(path)) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { discard(); }

  // Creates the temporary file; false with error() set when that fails.
  bool open();
  std::FILE* stream() { return stream_; }
  void write(std::span<const unsigned char> bytes);

  // Flushes, closes and renames; false with error() set when any write or the rename failed.
  bool commit();
  void discard();

  const std::string& path() const { return path_; }
  // What went wrong, naming the file: "cannot write PATH: REASON".
  const std::string& error() const { return error_; }

 private:
  void fail(int error_number);

  std::string path_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  std::string error_;
};

// Writes the whole of bytes to path in the same way.
bool write_file(const std::string& path, std::span<const unsigned char> bytes, std::string& error);

}  // namespace vortelan::headless
