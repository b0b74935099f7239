/*
 * Answers the program's file requests by turning std::string paths into wide ones and handing the
 * work to free functions of this namespace, with a few system calls made directly. The settings
 * folder is fixed at construction; the settings and scores paths are built on it and are empty
 * when it is.
 */
#include "host/windows/files.hpp"

#include <windows.h>

#include "host/windows/file_identity.hpp"
#include "host/windows/folders.hpp"
#include "host/windows/kept_file.hpp"
#include "host/windows/png_file.hpp"
#include "host/windows/recording_file.hpp"
#include "host/windows/text.hpp"

namespace vortelan::windows {

Files::Files() : settings_folder_(settings_folder()) {}

std::string Files::settings_path() {
  return settings_folder_.empty() ? std::string() : utf8(settings_folder_ + L"\\settings.conf");
}

realtime::FileRead Files::read_file(const std::string& path, std::size_t most) {
  return read_kept_file(utf16(path), most);
}

bool Files::write_file(const std::string& path, std::string_view text, std::string& error) {
  return write_kept_file(utf16(path), text, error);
}

std::string Files::identity_of(const std::string& path) {
  return file_identity(utf16(path));
}

std::string Files::screenshots_path() {
  // Qualified, because the bare name would find this member first and call itself.
  return utf8(windows::screenshots_path());
}

std::string Files::scores_path() {
  return settings_folder_.empty() ? std::string() : utf8(settings_folder_ + L"\\scores");
}

bool Files::rename_file(const std::string& from, const std::string& to, std::string& error) {
  return rename_without_replacing(utf16(from), utf16(to), error);
}

std::string Files::screenshot_folder(std::string& error) {
  return utf8(windows::screenshot_folder(error));
}

// An empty folder gives the name alone, as a leading backslash would mean the root of the drive.
std::string Files::path_in(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "\\" + name;
}

// A folder counts too; a path whose attributes cannot be read counts as absent.
bool Files::exists(const std::string& path) {
  return GetFileAttributesW(utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::tm Files::local_time() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  std::tm local{};
  local.tm_year = now.wYear - 1900;
  local.tm_mon = now.wMonth - 1;
  local.tm_mday = now.wDay;
  local.tm_hour = now.wHour;
  local.tm_min = now.wMinute;
  local.tm_sec = now.wSecond;
  return local;
}

bool Files::write_png(const std::string& path, picture::Screen screen, std::string& error) {
  return windows::write_png(utf16(path), screen, error);
}

std::unique_ptr<realtime::SessionRecorder> Files::record_to_file(const std::string& path,
                                                                 std::string& error) {
  return windows::record_to_file(path, error);
}

}  // namespace vortelan::windows
