#pragma once

// What the test programs that run under DOS share: their command line and a file to write.

#include <cstdint>

#include "host/dos/bios.hpp"

namespace vortelan::dos_test {

// The words of the command line, which DOS keeps in the PSP at offset 0x80: a length byte,
// then the text. The words are split in place and end with NUL.
class CommandLine {
 public:
  CommandLine();
  int count() const { return count_; }
  const char* word(int i) const { return words_[i]; }

 private:
  static constexpr int max_words = 8;
  char text_[128] = {};
  const char* words_[max_words] = {};
  int count_ = 0;
};

bool same_text(const char* a, const char* b);

// A file that DOS creates, or empties, for writing.
class OutputFile {
 public:
  explicit OutputFile(const char* name);
  bool ok() const { return ok_; }
  void write(const void* data, std::uint16_t n);
  void close();

 private:
  std::uint16_t handle_ = 0;
  bool ok_ = false;
};

}  // namespace vortelan::dos_test
