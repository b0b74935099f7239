/*
 * Reads a scores file into memory, replaces it by way of a part file, and renames files without
 * overwriting. A read ends as text, as missing or as unreadable with a reason. A write fills a
 * file beside the target and moves it over the target only after the bytes are flushed and the
 * handle is closed, so a failed write leaves the old scores in place.
 */
#include "host/windows/scores_file.hpp"

#include <windows.h>

#include "host/windows/text.hpp"

namespace vortelan::windows {

namespace {

// Reads the last error itself, so call it before any other system call can replace that error.
std::string failure(const std::string& what, const std::wstring& path) {
  return "cannot " + what + " " + utf8(path) + " (error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

scores::ScoresRead read_scores_file(const std::wstring& path) {
  using Outcome = scores::ScoresRead::Outcome;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return {Outcome::missing, {}};
    return {Outcome::unreadable, "error " + std::to_string(error)};
  }
  // A name can also open a device or a pipe, where a read might wait without end.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return {Outcome::unreadable, "not a file on a disk"};
  }
  // One byte past the limit is asked for: a longer file comes back as largest_scores_file + 1
  // bytes and can be told from one that just fits.
  constexpr DWORD most = scores::largest_scores_file + 1;
  scores::ScoresRead result{Outcome::read, std::string(most, '\0')};
  DWORD got = 0;
  if (ReadFile(file, result.text.data(), most, &got, nullptr) == 0) {
    result = {Outcome::unreadable, "error " + std::to_string(GetLastError())};
  } else {
    result.text.resize(got);
  }
  CloseHandle(file);
  return result;
}

bool write_scores_file(const std::wstring& path, std::string_view text, std::string& error) {
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
  if (CreateDirectoryW(folder.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
    error = failure("make the folder", folder);
    return false;
  }
  // The process id keeps two running programs off each other's part file, and the shared folder
  // lets the final move be a plain rename.
  const std::wstring part = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
  const HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD done = 0;
  bool written =
      file != INVALID_HANDLE_VALUE &&
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) != 0 &&
      done == text.size() && FlushFileBuffers(file) != 0;
  if (file != INVALID_HANDLE_VALUE) written = CloseHandle(file) != 0 && written;
  written = written && MoveFileExW(part.c_str(), path.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!written) {
    // The reason is put together before DeleteFileW, which may set an error of its own.
    error = failure("write", path);
    DeleteFileW(part.c_str());
  }
  return written;
}

bool rename_without_replacing(const std::wstring& from, const std::wstring& to,
                              std::string& error) {
  // Without MOVEFILE_REPLACE_EXISTING a name that is taken is refused.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0) return true;
  error = failure("rename", from) + " to " + utf8(to);
  return false;
}

}  // namespace vortelan::windows
