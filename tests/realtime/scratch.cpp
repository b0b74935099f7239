/*
 * Builds temporary paths for tests and reads whole files back as text.
 */
#include "realtime/scratch.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vortelan::testing {

std::string scratch_path(const std::string& name) {
  // Within one process the same name gives the same path again.
  return ::testing::TempDir() + "vortelan-desktop-" + std::to_string(getpid()) + "-" + name;
}

std::string file_contents(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace vortelan::testing
