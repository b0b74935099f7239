#pragma once

#include <cstddef>
#include <string>

namespace vortelan::files {

// A small file that the program keeps and reads whole (its settings, the folders' file).
struct SmallFile {
  enum class Outcome { missing, unreadable, read };
  Outcome outcome = Outcome::missing;
  // Read: the file's bytes, no more than one past the most asked for. Unreadable: why, as the
  // system says it, or what is there instead of a file ("it is a FIFO, not a regular file").
  std::string text;
  bool read_only = false;  // read: the program may not write it, or no one may
};

// Reads a small file, following links. Only a regular file is opened, and without waiting
// (O_NONBLOCK), so that a FIFO, a device or a folder in its place never holds the program up
// nor is opened at all. Missing when nothing is there, also behind a dangling link.
SmallFile read_small_file(const std::string& path, std::size_t most);

}  // namespace vortelan::files
