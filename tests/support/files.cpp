#include "support/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vortelan::testing {

namespace fs = std::filesystem;

// A name no one else has: the folder is made only if it was not there, so that tests running
// at the same time, in any process, never share one. (std::filesystem, as on Windows.)
TempDir::TempDir(const std::string& name) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream folder;
    folder << "vortelan-" << name << "-" << std::hex << random();
    fs::path path = fs::temp_directory_path() / folder.str();
    if (fs::create_directory(path)) {
      path_ = std::move(path);
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder in " +
                           fs::temp_directory_path().string());
}

namespace {

// A test may have taken away its folders' permissions to see a write fail: they come back
// first, from the top down, so that everything can be reached and removed.
void let_in(const fs::path& folder) {
  std::error_code ignored;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) let_in(entry.path());
  }
}

}  // namespace

TempDir::~TempDir() {
  if (::testing::Test::HasFailure()) {
    std::cout << "The test's files are in " << path_.string() << "\n";
    return;
  }
  let_in(path_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries(const std::string& folder) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.empty() ? path_ : path_ / folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace vortelan::testing
