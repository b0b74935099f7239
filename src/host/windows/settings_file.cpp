/*
 * Loads the settings file's raw text and replaces it as a whole, leaving the meaning of the text
 * to the caller. Reading tells a file that is not there from one that cannot be read. Writing goes
 * through a part file in the same folder, which takes the target's name only when each step before
 * has succeeded.
 */
#include "host/windows/settings_file.hpp"

#include <windows.h>

#include "host/windows/text.hpp"

namespace vortelan::windows {

realtime::SettingsFileRead read_settings_file(const std::wstring& path) {
  using Outcome = realtime::SettingsFileRead::Outcome;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    // A missing folder counts as a missing file, since write_settings_file makes the folder later.
    if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND) {
      return {Outcome::missing, {}};
    }
    return {Outcome::unreadable, "error " + std::to_string(failure)};
  }
  constexpr DWORD most = realtime::largest_settings_file + 1;
  realtime::SettingsFileRead result{Outcome::read, std::string(most, '\0')};
  DWORD got = 0;
  if (ReadFile(file, result.text.data(), most, &got, nullptr) == 0) {
    result = {Outcome::unreadable, "error " + std::to_string(GetLastError())};
  } else {
    // Cuts the buffer to what was read; an empty file gives an empty text with the outcome read.
    result.text.resize(got);
  }
  CloseHandle(file);
  return result;
}

bool write_settings_file(const std::wstring& path, std::string_view text, std::string& error) {
  // The path must hold a backslash: what stands before the last one is the folder. Only that one
  // level is made, so its parent has to exist.
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
  if (CreateDirectoryW(folder.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
    error = "cannot make the folder " + utf8(folder) + " (error " + std::to_string(GetLastError()) +
            ")";
    return false;
  }
  const std::wstring part = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
  const HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD done = 0;
  // The && chain stops at the first step that fails; a short write counts as failure too, by the
  // check of done.
  bool written =
      file != INVALID_HANDLE_VALUE &&
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) != 0 &&
      done == text.size() && FlushFileBuffers(file) != 0;
  // CloseHandle stands first in the && so that the handle is closed even after a failed write; an
  // open handle without sharing would block the move and the delete.
  if (file != INVALID_HANDLE_VALUE) written = CloseHandle(file) != 0 && written;
  written = written && MoveFileExW(part.c_str(), path.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!written) {
    error = "cannot write " + utf8(path) + " (error " + std::to_string(GetLastError()) + ")";
    DeleteFileW(part.c_str());
  }
  return written;
}

}  // namespace vortelan::windows
