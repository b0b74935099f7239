#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/realtime/file_read.hpp"

namespace vortelan::sdl {

// A small file that the program keeps, up to a byte past `most`: a regular file only, opened
// without waiting; anything else in its place is unreadable, saying what it is.
realtime::FileRead read_kept_file(const std::string& path, std::size_t most);

// Writes the text whole or not at all, making the folders above it; a link to a file kept
// elsewhere stays a link, its target written (and made, when its folder is there). False,
// with the reason, if it could not.
bool write_kept_file(const std::string& path, std::string_view text, std::string& error);

// Gives the file the new name, never taking another file's, as a damaged file is set aside;
// false, with the reason.
bool rename_without_replacing(const std::string& from, const std::string& to, std::string& error);

}  // namespace vortelan::sdl
