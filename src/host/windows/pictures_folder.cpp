/*
 * Finds or makes the screenshot folder and picks an unused name in it. The name is built by
 * realtime::screenshot_name from the local time and a test that says whether a name is taken.
 */
#include "host/windows/pictures_folder.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <ctime>

#include "host/realtime/screenshot_name.hpp"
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
  // A name already there is accepted, so later screenshots pass without an error.
  if (CreateDirectoryW(folder.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
    error = "cannot make the folder " + utf8(folder) + " (error " + std::to_string(GetLastError()) +
            ")";
    return {};
  }
  return folder;
}

std::string new_screenshot_name(const std::wstring& folder) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::tm local{};
  local.tm_year = now.wYear - 1900;
  local.tm_mon = now.wMonth - 1;
  local.tm_mday = now.wDay;
  local.tm_hour = now.wHour;
  local.tm_min = now.wMinute;
  local.tm_sec = now.wSecond;
  // Names come without their ending, so the test adds .png before looking; a folder of that name
  // makes it taken too.
  return realtime::screenshot_name(local, [&](const std::string& name) {
    return GetFileAttributesW((folder + L"\\" + utf16(name) + L".png").c_str()) !=
           INVALID_FILE_ATTRIBUTES;
  });
}

}  // namespace vortelan::windows
