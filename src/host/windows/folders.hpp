#pragma once

#include <string>

namespace vortelan::windows {

// The Vortelan folder in the user's Pictures folder, made if it is not there; empty, with the
// reason in error, if it cannot be had.
std::wstring screenshot_folder(std::string& error);

// Where that folder is, made or not; empty when there is no Pictures folder.
std::wstring screenshots_path();

// Makes the folder unless it is there; false, with the reason, when it cannot be had (a file
// of its name in the way, say).
bool make_folder(const std::wstring& folder, std::string& error);

// The Vortelan folder in the user's roaming application data, where the settings go; empty if
// there is none.
std::wstring settings_folder();

}  // namespace vortelan::windows
