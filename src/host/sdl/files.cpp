/*
 * Gives the windowed program its paths, kept files, screenshots and recordings, handing the work
 * itself to the helpers for kept files, outputs, pictures and recordings. The only state is the
 * set of folders given at construction. The settings and scores paths come back empty when their
 * folder is not known, and the calls that take `error` leave the reason for a failure there.
 */
#include "host/sdl/files.hpp"

#include <sys/stat.h>

#include <ctime>
#include <vector>

#include "host/files/output.hpp"
#include "host/picture/png.hpp"
#include "host/sdl/kept_file.hpp"
#include "host/sdl/recording_file.hpp"

namespace vortelan::sdl {

std::string Files::settings_path() {
  return folders_.settings.empty() ? std::string() : folders_.settings + "/settings.conf";
}

realtime::FileRead Files::read_file(const std::string& path, std::size_t most) {
  return read_kept_file(path, most);
}

bool Files::write_file(const std::string& path, std::string_view text, std::string& error) {
  return write_kept_file(path, text, error);
}

// The key is made of device and inode, so two paths that lead to one file give the same key.
// Device 8 and inode 42 give "8:42"; a file named a.conf that does not exist yet gives
// "8:42/a.conf". An empty answer means unknown, so two empty answers do not show that the files
// are the same.
std::string Files::identity_of(const std::string& path) {
  // What an output there would write: the file a link leads to, or a new one in its folder.
  files::Output output(path);
  const files::FileIdentity identity =
      output.check() ? output.identity() : files::identify_existing(path);
  if (!identity.known()) return {};
  std::string key = std::to_string(identity.device) + ":" + std::to_string(identity.inode);
  return identity.exists ? key : key + "/" + identity.name;
}

std::string Files::scores_path() {
  return folders_.data.empty() ? std::string() : folders_.data + "/scores";
}

bool Files::rename_file(const std::string& from, const std::string& to, std::string& error) {
  return rename_without_replacing(from, to, error);
}

std::string Files::screenshot_folder(std::string& error) {
  if (!files::make_folders(folders_.screenshots, error)) return {};
  return folders_.screenshots;
}

std::string Files::path_in(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

bool Files::exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

std::tm Files::local_time() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

bool Files::write_png(const std::string& path, picture::Screen screen, std::string& error) {
  std::vector<unsigned char> png;
  // The picture is encoded in memory first, so a failed encoding leaves the path untouched.
  return picture::encode_png(picture::rgb_image(screen), png, error) &&
         files::write_whole_file(path, png, error);
}

std::unique_ptr<realtime::SessionRecorder> Files::record_to_file(const std::string& path,
                                                                 std::string& error) {
  return sdl::record_to_file(path, error);
}

}  // namespace vortelan::sdl
