#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/realtime/file_read.hpp"

namespace vortelan::windows {

// A small file that the program keeps, up to a byte past `most`: a regular file only, anything
// else in its place unreadable, saying what it is; read-only when its attribute says so.
realtime::FileRead read_kept_file(const std::wstring& path, std::size_t most);

// Writes the text whole or not at all, making the file's folder if it is not there; a
// read-only file is never replaced. False, with the reason, if it could not.
bool write_kept_file(const std::wstring& path, std::string_view text, std::string& error);

// Gives the file the new name, never taking another file's, as a damaged file is set aside;
// false, with the reason.
bool rename_without_replacing(const std::wstring& from, const std::wstring& to, std::string& error);

}  // namespace vortelan::windows
