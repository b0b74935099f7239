/*
 * Reads the running executable's path from /proc, swaps its file name for the desktop program's,
 * and hands the process over with execv.
 */
#include "app/desktop_program.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace vortelan {

namespace {

// The real place of this program, links followed, as the kernel knows it.
std::string own_path() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without an error, so a full buffer counts as failure; 4095 bytes is
  // the longest path accepted.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

}  // namespace

int start_desktop_program(char** argv) {
  const std::string self = own_path();
  if (self.empty()) {
    std::fprintf(stderr, "vortelan: cannot find where this program is: %s\n", std::strerror(errno));
    return 1;
  }
  // Keeps the slash: /opt/bin/vortelan gives /opt/bin/.
  const std::string desktop = self.substr(0, self.rfind('/') + 1) + VORTELAN_DESKTOP_PROGRAM;
  execv(desktop.c_str(), argv);
  // Reached only when execv fails.
  std::fprintf(stderr, "vortelan: cannot start the game's window, %s: %s\n", desktop.c_str(),
               std::strerror(errno));
  return 1;
}

}  // namespace vortelan
