#pragma once

#include <string>
#include <string_view>

#include "host/scores/scores_text.hpp"

namespace vortelan::sdl {

// The best-scores file's text, up to a byte past the most such a file holds; missing when there
// is none, unreadable with the system's reason, or when it is no regular file (a FIFO, a
// device), which is never waited on.
scores::ScoresRead read_scores_file(const std::string& path);

// Writes the text whole or not at all, making the folders above it. False, with the reason,
// if it could not.
bool write_scores_file(const std::string& path, std::string_view text, std::string& error);

// Gives the file the new name, never taking another file's; false, with the reason.
bool rename_without_replacing(const std::string& from, const std::string& to, std::string& error);

}  // namespace vortelan::sdl
