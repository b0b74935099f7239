#pragma once

#include <string>
#include <string_view>

#include "host/realtime/settings.hpp"

namespace vortelan::windows {

// The settings file's text, up to a byte past the most a settings file holds; missing when
// there is none, unreadable with the system's error.
realtime::SettingsFileRead read_settings_file(const std::wstring& path);

// Writes the text whole or not at all, making the file's folder if it is not there; false,
// with the reason, if it could not.
bool write_settings_file(const std::wstring& path, std::string_view text, std::string& error);

}  // namespace vortelan::windows
