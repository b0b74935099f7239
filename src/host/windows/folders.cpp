#include "host/windows/folders.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include "host/windows/text.hpp"

namespace vortelan::windows {

std::wstring screenshot_folder(std::string& error) {
  PWSTR pictures = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &pictures);
  if (FAILED(result)) {
    CoTaskMemFree(pictures);
    error = "the Pictures folder cannot be found";
    return {};
  }
  std::wstring folder = std::wstring(pictures) + L"\\Vortelan";
  CoTaskMemFree(pictures);
  if (CreateDirectoryW(folder.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
    error = "cannot make the folder " + utf8(folder) + " (error " + std::to_string(GetLastError()) +
            ")";
    return {};
  }
  return folder;
}

std::wstring settings_folder() {
  PWSTR roaming = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming))) {
    CoTaskMemFree(roaming);
    return {};
  }
  std::wstring folder = std::wstring(roaming) + L"\\Vortelan";
  CoTaskMemFree(roaming);
  return folder;
}

}  // namespace vortelan::windows
