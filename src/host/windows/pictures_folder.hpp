#pragma once

#include <string>

namespace vortelan::windows {

// The Vortelan folder in the user's Pictures folder, made if it is not there; empty, with the
// reason in error, if it cannot be had.
std::wstring screenshot_folder(std::string& error);

// A path in the folder that no file has yet for a screenshot taken now:
// vortelan-YYYYMMDD-HHMMSS.png, with -2, -3 ... before the ".png" for more in the same second.
std::wstring new_screenshot_path(const std::wstring& folder);

}  // namespace vortelan::windows
