#pragma once

#include <string>

namespace vortelan::windows {

// What a path names on Windows, as SystemFiles::identity_of says it: the volume and file index
// of an existing file or folder; of one yet to be made, those of its folder and its name in
// capitals, as the file system compares names without their case. Empty when neither can be
// found.
std::string file_identity(const std::wstring& path);

}  // namespace vortelan::windows
