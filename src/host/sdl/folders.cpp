/*
 * Works out where settings, scores and screenshots go. environment_now() takes the variables
 * first, since the config folder they give is where user-dirs.dirs is looked for, and adds that
 * file's text or the reason it could not be read. folders_of() then derives every path from that
 * one value, without touching the disk. An empty settings or data path means that no folder is
 * known, while screenshots fall back on the current folder.
 */
#include "host/sdl/folders.hpp"

#include <cstdlib>

#include "host/files/small_file.hpp"

namespace vortelan::sdl {

namespace {

// Far more than the file of a user's folders holds.
constexpr std::size_t largest_user_dirs_file = 64 * 1024;

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// An empty path is not absolute, so a variable that is unset, empty or relative leads to the same
// fallback.
bool absolute(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

std::string config_home(const Environment& environment) {
  if (absolute(environment.config_home)) return environment.config_home;
  if (absolute(environment.home)) return environment.home + "/.config";
  return {};
}

}  // namespace

Environment environment_now() {
  Environment environment{variable("HOME"),
                          variable("XDG_CONFIG_HOME"),
                          variable("XDG_PICTURES_DIR"),
                          {},
                          variable("XDG_DATA_HOME")};
  const std::string config = config_home(environment);
  if (!config.empty()) read_user_dirs(config, environment);
  return environment;
}

void read_user_dirs(const std::string& config_folder, Environment& environment) {
  const std::string path = config_folder + "/user-dirs.dirs";
  files::SmallFile file = files::read_small_file(path, largest_user_dirs_file);
  // Both results are cleared first, so that a second read into the same environment keeps nothing
  // of the first and at most one of the two is filled. A missing file is not an unreadable one and
  // gives no warning.
  environment.user_dirs_file.clear();
  environment.user_dirs_problem.clear();
  if (file.outcome == files::SmallFile::Outcome::unreadable) {
    environment.user_dirs_problem = "cannot read " + path + " (" + file.text + ")";
  } else if (file.text.size() > largest_user_dirs_file) {
    // The read may bring a byte more than the limit, which is how a file too large shows: 65537
    // bytes are refused, 65536 are taken. The text is dropped whole, as a cut one could lack the
    // line that counts.
    environment.user_dirs_problem =
        "cannot read " + path + " (larger than a file of the user's folders can be)";
  } else {
    environment.user_dirs_file = std::move(file.text);
  }
}

std::string settings_folder(const Environment& environment) {
  const std::string config = config_home(environment);
  return config.empty() ? std::string() : config + "/vortelan";
}

std::string data_folder(const Environment& environment) {
  if (absolute(environment.data_home)) return environment.data_home + "/vortelan";
  if (absolute(environment.home)) return environment.home + "/.local/share/vortelan";
  return {};
}

// Goes through the text line by line, the last one with or without its newline. The key must open
// the line and a quote must close it, so a line that starts with # or ends in a space is passed
// over.
std::string pictures_in_user_dirs(std::string_view text, const std::string& home) {
  std::string found;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == text.npos ? std::string_view{} : text.substr(end + 1);
    constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
    if (!line.starts_with(key) || !line.ends_with('"')) continue;
    line = line.substr(key.size(), line.size() - key.size() - 1);
    // Only "$HOME/..." and absolute paths, as the convention writes them; the last one counts.
    if (line.starts_with("$HOME")) {
      if (home.empty()) continue;
      // The five characters of "$HOME" give way to the home: with /home/u, "$HOME/Pics" becomes
      // /home/u/Pics.
      found = home + std::string(line.substr(5));
    } else if (line.starts_with('/')) {
      found = std::string(line);
    }
  }
  return found;
}

std::string screenshots_folder(const Environment& environment) {
  std::string pictures = environment.pictures;
  if (!absolute(pictures))
    pictures = pictures_in_user_dirs(environment.user_dirs_file, environment.home);
  // The convention's answer when it names none is the home itself; pictures go in Pictures.
  if (!absolute(pictures) || pictures == environment.home || pictures == environment.home + "/") {
    if (!absolute(environment.home)) return ".";
    pictures = environment.home + "/Pictures";
  }
  while (pictures.size() > 1 && pictures.back() == '/') pictures.pop_back();
  // Slashes at the end are gone by now, so "/srv/pics//" gives "/srv/pics/Vortelan".
  return pictures + "/Vortelan";
}

Folders folders_of(const Environment& environment) {
  Folders folders{settings_folder(environment), screenshots_folder(environment),
                  data_folder(environment)};
  // Only the pictures folder comes from the file, and only when the environment names none.
  if (!environment.user_dirs_problem.empty() && !absolute(environment.pictures)) {
    // The file's text is empty when there is a problem, so the folder named here is already the
    // fallback.
    folders.warning = "vortelan: " + environment.user_dirs_problem + "; screenshots go in " +
                      folders.screenshots + "\n";
  }
  return folders;
}

}  // namespace vortelan::sdl
