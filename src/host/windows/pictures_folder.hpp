#pragma once

#include <string>

namespace vortelan::windows {

// The Vortelan folder in the user's Pictures folder, made if it is not there; empty, with the
// reason in error, if it cannot be had.
std::wstring screenshot_folder(std::string& error);

// A name for a screenshot taken now, without the ".png", that no file in the folder has yet:
// vortelan-YYYYMMDD-HHMMSS, with -2, -3 ... added for more in the same second.
std::string new_screenshot_name(const std::wstring& folder);

}  // namespace vortelan::windows
