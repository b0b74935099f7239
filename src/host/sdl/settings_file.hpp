#pragma once

#include <string>
#include <string_view>

#include "host/realtime/settings.hpp"

namespace vortelan::sdl {

// The settings file's text, up to a byte past the most a settings file holds; missing when
// there is none, unreadable with the system's reason.
realtime::SettingsFileRead read_settings_file(const std::string& path);

// Writes the text whole or not at all, making the folders above it; a link to a file kept
// elsewhere stays a link, its target written. False, with the reason, if it could not.
bool write_settings_file(const std::string& path, std::string_view text, std::string& error);

}  // namespace vortelan::sdl
