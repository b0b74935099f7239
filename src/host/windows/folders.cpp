/*
 * Works out where the program's folders lie beneath the user's known folders, and makes them on
 * request. ours_in only builds a path; screenshot_folder goes on to create it through make_folder,
 * while screenshots_path and settings_folder leave the disk as it is.
 */
#include "host/windows/folders.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include "host/windows/system_error.hpp"
#include "host/windows/text.hpp"

namespace vortelan::windows {

namespace {

// The Vortelan folder in a known folder of the user's; empty, with the system's reason, when
// there is none.
std::wstring ours_in(REFKNOWNFOLDERID known, DWORD flags, std::string* error = nullptr) {
  PWSTR found = nullptr;
  const HRESULT result = SHGetKnownFolderPath(known, flags, nullptr, &found);
  if (FAILED(result)) {
    // The shell's string has to be freed even when the call fails.
    CoTaskMemFree(found);
    if (error != nullptr) *error = system_message(static_cast<unsigned long>(result));
    return {};
  }
  std::wstring folder = std::wstring(found) + L"\\Vortelan";
  CoTaskMemFree(found);
  return folder;
}

}  // namespace

std::wstring screenshot_folder(std::string& error) {
  std::string why;
  // The flag has the system make Pictures itself if need be, since CreateDirectoryW adds only the
  // last folder of a path.
  const std::wstring folder = ours_in(FOLDERID_Pictures, KF_FLAG_CREATE, &why);
  if (folder.empty()) {
    error = "the Pictures folder cannot be found (" + why + ")";
    return {};
  }
  if (!make_folder(folder, error)) return {};
  return folder;
}

bool make_folder(const std::wstring& folder, std::string& error) {
  if (CreateDirectoryW(folder.c_str(), nullptr) != 0) return true;
  // Saved at once, because GetFileAttributesW may replace the thread's last error.
  const DWORD failure = GetLastError();
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  // A taken name is success only when a folder has it.
  if (failure == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return true;
  }
  error = "cannot make the folder " + utf8(folder) + " (" +
          (failure == ERROR_ALREADY_EXISTS ? std::string("a file of that name is in the way")
                                           : system_message(failure)) +
          ")";
  return false;
}

std::wstring screenshots_path() {
  return ours_in(FOLDERID_Pictures, 0);
}

std::wstring settings_folder() {
  return ours_in(FOLDERID_RoamingAppData, 0);
}

}  // namespace vortelan::windows
