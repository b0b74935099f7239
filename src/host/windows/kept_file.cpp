/*
 * Reads, writes and renames small files. Reading tells a missing file from an unreadable one and
 * stops soon after the caller's limit. Writing fills a part file beside the target, flushes and
 * closes it, then moves it into place, so the target keeps its old contents until the move.
 */
#include "host/windows/kept_file.hpp"

#include <windows.h>

#include "host/windows/folders.hpp"
#include "host/windows/system_error.hpp"
#include "host/windows/text.hpp"

namespace vortelan::windows {

namespace {

realtime::FileRead unreadable(std::string why) {
  return {realtime::FileRead::Outcome::unreadable, std::move(why), false};
}

// A missing folder on the way counts like a missing file.
bool missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

realtime::FileRead read_kept_file(const std::wstring& path, std::size_t most) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (missing(error)) return {};
    return unreadable(system_message(error));
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return unreadable("it is a folder, not a regular file");
  }
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // The file can vanish between the attribute check and the open, so absence is tested again.
    if (missing(error)) return {};
    return unreadable(system_message(error));
  }
  realtime::FileRead result{
      realtime::FileRead::Outcome::read, {}, (attributes & FILE_ATTRIBUTE_READONLY) != 0};
  if (GetFileType(file) != FILE_TYPE_DISK) {
    // Only marked here, as the handle must still be closed; the loop below then does not run.
    result = unreadable("it is a device, not a regular file");
  }
  char buffer[4096];
  // Going past most lets the caller tell a file that is too long from one that just fits. With
  // most at 5000, two full reads give 8192 bytes and the cut below leaves 5001.
  while (result.outcome == realtime::FileRead::Outcome::read && result.text.size() <= most) {
    DWORD got = 0;
    if (ReadFile(file, buffer, sizeof buffer, &got, nullptr) == 0) {
      result = unreadable(last_error_message());
    } else if (got == 0) {
      break;
    } else {
      result.text.append(buffer, got);
    }
  }
  if (result.text.size() > most + 1) result.text.resize(most + 1);
  CloseHandle(file);
  return result;
}

bool write_kept_file(const std::wstring& path, std::string_view text, std::string& error) {
  if (!make_folder(path.substr(0, path.find_last_of(L'\\')), error)) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    error = "cannot write " + utf8(path) + ": it is read-only";
    return false;
  }
  // Beside the target, so the move stays within one folder; the process id keeps two running
  // programs apart.
  const std::wstring part = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
  const HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD done = 0;
  // Each step runs only if the one before succeeded. A short write is a failure, and the flush
  // comes before the file can take the real name.
  bool written =
      file != INVALID_HANDLE_VALUE &&
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) != 0 &&
      done == text.size() && FlushFileBuffers(file) != 0;
  // The reason is the first call's that failed, before any other call takes its place.
  std::string why = written ? std::string() : last_error_message();
  // A failed close spoils a good write, but after an earlier failure it must not replace the first
  // reason.
  if (file != INVALID_HANDLE_VALUE && CloseHandle(file) == 0 && written) {
    why = last_error_message();
    written = false;
  }
  if (written && MoveFileExW(part.c_str(), path.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    why = last_error_message();
    written = false;
  }
  if (!written) {
    error = "cannot write " + utf8(path) + " (" + why + ")";
    DeleteFileW(part.c_str());
  }
  return written;
}

bool rename_without_replacing(const std::wstring& from, const std::wstring& to,
                              std::string& error) {
  // Without MOVEFILE_REPLACE_EXISTING a name that is taken is refused.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0) return true;
  error = "cannot rename " + utf8(from) + " to " + utf8(to) + " (" + last_error_message() + ")";
  return false;
}

}  // namespace vortelan::windows
