#pragma once

#include <string>
#include <string_view>

namespace vortelan::sdl {

// The folders of the freedesktop.org conventions, from the environment as given (the
// functions read no environment themselves, so that tests can give their own).
struct Environment {
  std::string home;                    // $HOME
  std::string config_home;             // $XDG_CONFIG_HOME
  std::string pictures;                // $XDG_PICTURES_DIR
  std::string user_dirs_file;          // the text of user-dirs.dirs, if there is one
  std::string data_home = {};          // $XDG_DATA_HOME
  std::string user_dirs_problem = {};  // "cannot read PATH (why)" when it is there but not read
};

// The environment of this process. user-dirs.dirs is read as the settings are, never waiting
// for a FIFO or a device in its place.
Environment environment_now();

// The user-dirs.dirs in a config folder, as environment_now() reads it into `environment`.
void read_user_dirs(const std::string& config_folder, Environment& environment);

// Where the settings file goes: $XDG_CONFIG_HOME/vortelan, else ~/.config/vortelan; empty
// when neither is known. A relative $XDG_CONFIG_HOME is ignored, as the convention says.
std::string settings_folder(const Environment& environment);

// Where the best scores go: $XDG_DATA_HOME/vortelan, else ~/.local/share/vortelan; empty when
// neither is known. A relative $XDG_DATA_HOME is ignored, as the convention says.
std::string data_folder(const Environment& environment);

// Where screenshots go: the pictures folder ($XDG_PICTURES_DIR, else the one user-dirs.dirs
// names, else ~/Pictures) with a folder Vortelan in it; the current folder when there is no
// home.
std::string screenshots_folder(const Environment& environment);

// The pictures folder that a user-dirs.dirs text names (XDG_PICTURES_DIR="$HOME/..."), with
// $HOME put in; empty if it names none.
std::string pictures_in_user_dirs(std::string_view text, const std::string& home);

// The program's folders on this system.
struct Folders {
  std::string settings;      // empty when none is known
  std::string screenshots;   // made when the first screenshot is saved
  std::string data = {};     // empty when none is known
  std::string warning = {};  // one line for the player when user-dirs.dirs could not be read
};

Folders folders_of(const Environment& environment);

}  // namespace vortelan::sdl
