#pragma once

#include "host/realtime/system_files.hpp"
#include "host/sdl/folders.hpp"

namespace vortelan::sdl {

// The program's files on a POSIX system, in the freedesktop.org folders, through the safe
// outputs: every file appears whole or not at all, and a link stays a link. The best scores
// are kept in the data folder, as "scores".
class Files final : public realtime::SystemFiles {
 public:
  explicit Files(Folders folders) : folders_(std::move(folders)) {}

  std::string settings_path() override;
  realtime::FileRead read_file(const std::string& path, std::size_t most) override;
  bool write_file(const std::string& path, std::string_view text, std::string& error) override;
  std::string identity_of(const std::string& path) override;
  std::string scores_path() override;
  bool rename_file(const std::string& from, const std::string& to, std::string& error) override;
  std::string screenshots_path() override { return folders_.screenshots; }
  std::string screenshot_folder(std::string& error) override;
  std::string path_in(const std::string& folder, const std::string& name) override;
  bool exists(const std::string& path) override;
  std::tm local_time() override;
  bool write_png(const std::string& path, picture::Screen screen, std::string& error) override;
  std::unique_ptr<realtime::SessionRecorder> record_to_file(const std::string& path,
                                                            std::string& error) override;

 private:
  Folders folders_;
};

}  // namespace vortelan::sdl
