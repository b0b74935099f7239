#pragma once

#include <string>

namespace vortelan::realtime {

// What a host found when it read a small file that the program keeps (its settings, its best
// scores). Only a regular file is read, and it is opened without waiting, so that a FIFO or a
// device in its place never holds up the start.
struct FileRead {
  enum class Outcome { missing, unreadable, read };
  Outcome outcome = Outcome::missing;
  // Read: the file's text, of which no more than a byte past the most asked for is read.
  // Unreadable: why, as the system says it, or what is there instead of a file ("a folder").
  std::string text;
  // Read: the player has made the file read-only, so that the program never writes it.
  bool read_only = false;
};

}  // namespace vortelan::realtime
