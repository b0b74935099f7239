/*
 * Finds the settings folder, loads the settings from it at the start and saves them at the end.
 * The StoredSettings that load_settings returns is handed to save_settings, and its path and
 * writable flag decide whether anything may be written. A file that is there but cannot be read or
 * parsed leaves writable false, so the player's text is never overwritten with defaults.
 */
#include "host/windows/settings_store.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include "host/windows/text.hpp"

namespace vortelan::windows {

namespace {

constexpr DWORD most_bytes = 64 * 1024;  // far beyond any settings file

// Gives up to most_bytes + 1 bytes, the extra one showing that the file is too long. On success
// failure is 0; otherwise it holds the system's error for the caller to sort.
bool read_whole(const std::wstring& path, std::string& text, DWORD& failure) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    failure = GetLastError();
    return false;
  }
  text.resize(most_bytes + 1);
  DWORD got = 0;
  const bool read = ReadFile(file, text.data(), most_bytes + 1, &got, nullptr) != 0;
  failure = read ? 0 : GetLastError();
  CloseHandle(file);
  text.resize(got);
  return read;
}

}  // namespace

std::wstring settings_folder() {
  PWSTR roaming = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming))) {
    // The system asks for this call even when the lookup has failed; a null pointer does no harm.
    CoTaskMemFree(roaming);
    return {};
  }
  std::wstring folder = std::wstring(roaming) + L"\\Vortelan";
  CoTaskMemFree(roaming);
  return folder;
}

StoredSettings load_settings(const std::wstring& folder, std::ostream& warnings) {
  StoredSettings stored;
  // With no folder, path stays empty and save_settings later has nothing to do.
  if (folder.empty()) return stored;
  stored.path = folder + L"\\settings.conf";
  std::string text;
  DWORD failure = 0;
  if (!read_whole(stored.path, text, failure)) {
    if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND) {
      // Nothing is there to lose, so a first file may be written at the end.
      stored.writable = true;
    } else {
      warnings << "vortelan: cannot read " << utf8(stored.path) << " (error " << failure
               << "); playing with the default settings\n";
    }
    return stored;
  }
  std::string error;
  // Parsed into a copy of its own, so that a parse which fails halfway leaves the defaults in
  // stored untouched.
  desktop::Settings settings;
  // A file of 65536 bytes still goes to the parser; one of 65537 or more arrives here as 65537 and
  // is refused.
  if (text.size() > most_bytes) {
    error = "it is far too long for a settings file";
  } else if (desktop::parse_settings(text, settings, error)) {
    stored.settings = settings;
    stored.writable = true;
    return stored;
  }
  warnings << "vortelan: " << utf8(stored.path) << ": " << error
           << "; playing with the default settings, and leaving the file as it is\n";
  return stored;
}

bool save_settings(const StoredSettings& stored, const desktop::Settings& settings,
                   std::string& error) {
  // Having nothing to write counts as success. With no file yet, stored.settings holds the
  // defaults, so a run that changes nothing creates no file.
  if (stored.path.empty() || !stored.writable || settings == stored.settings) return true;
  const std::wstring folder = stored.path.substr(0, stored.path.find_last_of(L'\\'));
  if (CreateDirectoryW(folder.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
    error = "cannot make the folder " + utf8(folder) + " (error " + std::to_string(GetLastError()) +
            ")";
    return false;
  }
  const std::string text = desktop::format_settings(settings);
  const std::wstring part = stored.path + L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
  const HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD done = 0;
  // Flushed before the move, so that the target's name never comes to stand for bytes that are not
  // yet on the disk.
  bool written =
      file != INVALID_HANDLE_VALUE &&
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) != 0 &&
      done == text.size() && FlushFileBuffers(file) != 0;
  if (file != INVALID_HANDLE_VALUE) written = CloseHandle(file) != 0 && written;
  written = written && MoveFileExW(part.c_str(), stored.path.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!written) {
    error = "cannot write " + utf8(stored.path) + " (error " + std::to_string(GetLastError()) + ")";
    DeleteFileW(part.c_str());
  }
  return written;
}

}  // namespace vortelan::windows
