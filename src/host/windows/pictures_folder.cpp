#include "host/windows/pictures_folder.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <cwchar>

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

std::wstring new_screenshot_path(const std::wstring& folder) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t stamp[40];
  std::swprintf(stamp, std::size(stamp), L"vortelan-%04u%02u%02u-%02u%02u%02u", now.wYear,
                now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  std::wstring path = folder + L"\\" + stamp + L".png";
  for (int n = 2; GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; ++n) {
    path = folder + L"\\" + stamp + L"-" + std::to_wstring(n) + L".png";
  }
  return path;
}

}  // namespace vortelan::windows
