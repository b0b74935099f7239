#pragma once

#include "host/realtime/system_files.hpp"

namespace vortelan::windows {

// The program's files on Windows: the settings and the best scores in %APPDATA%\Vortelan, the
// screenshots in Pictures\Vortelan through the imaging component, every file appearing whole
// or not at all.
class Files final : public realtime::SystemFiles {
 public:
  // The settings in the folder given, or in the system's.
  Files();
  explicit Files(std::wstring settings_folder) : settings_folder_(std::move(settings_folder)) {}

  std::string settings_path() override;
  realtime::FileRead read_file(const std::string& path, std::size_t most) override;
  bool write_file(const std::string& path, std::string_view text, std::string& error) override;
  std::string identity_of(const std::string& path) override;
  std::string scores_path() override;
  bool rename_file(const std::string& from, const std::string& to, std::string& error) override;
  std::string screenshots_path() override;
  std::string screenshot_folder(std::string& error) override;
  std::string path_in(const std::string& folder, const std::string& name) override;
  bool exists(const std::string& path) override;
  std::tm local_time() override;
  bool write_png(const std::string& path, picture::Screen screen, std::string& error) override;
  std::unique_ptr<realtime::SessionRecorder> record_to_file(const std::string& path,
                                                            std::string& error) override;

 private:
  std::wstring settings_folder_;
};

}  // namespace vortelan::windows
