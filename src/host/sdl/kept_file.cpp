#include "host/sdl/kept_file.hpp"

#include <filesystem>

#include "host/files/output.hpp"
#include "host/files/small_file.hpp"

namespace vortelan::sdl {

realtime::FileRead read_kept_file(const std::string& path, std::size_t most) {
  files::SmallFile file = files::read_small_file(path, most);
  using Outcome = realtime::FileRead::Outcome;
  const Outcome outcome = file.outcome == files::SmallFile::Outcome::missing ? Outcome::missing
                          : file.outcome == files::SmallFile::Outcome::read  ? Outcome::read
                                                                             : Outcome::unreadable;
  return {outcome, std::move(file.text), file.read_only};
}

bool write_kept_file(const std::string& path, std::string_view text, std::string& error) {
  if (!files::make_folders(std::filesystem::path(path).parent_path().string(), error)) {
    return false;
  }
  return files::write_whole_file(
      path, {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, error);
}

}  // namespace vortelan::sdl
