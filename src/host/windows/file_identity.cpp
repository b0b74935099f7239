#include "host/windows/file_identity.hpp"

#include <windows.h>

#include <optional>
#include <vector>

#include "host/windows/text.hpp"

namespace vortelan::windows {

namespace {

// The volume and index of what is there, links followed, a folder as well as a file.
std::optional<std::string> existing(const std::wstring& path) {
  const HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return std::to_string(information.dwVolumeSerialNumber) + ":" +
         std::to_string(information.nFileIndexHigh) + ":" +
         std::to_string(information.nFileIndexLow);
}

}  // namespace

std::string file_identity(const std::wstring& path) {
  // The whole path as the system takes it: "." and "..", either slash, and the dots and
  // spaces that end a name are settled here.
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::vector<wchar_t> full(size);
  if (GetFullPathNameW(path.c_str(), size, full.data(), nullptr) == 0) return {};
  std::wstring whole(full.data());
  if (const auto found = existing(whole)) return *found;
  const auto slash = whole.find_last_of(L"\\/");
  if (slash == std::wstring::npos || slash + 1 == whole.size()) return {};
  const auto folder = existing(whole.substr(0, slash + 1));
  if (!folder) return {};
  std::wstring name = whole.substr(slash + 1);
  CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
  return *folder + "/" + utf8(name);
}

}  // namespace vortelan::windows
