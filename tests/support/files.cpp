#include "support/files.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace vortelan::testing {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& name) {
  std::string pattern = (fs::temp_directory_path() / ("vortelan-" + name + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder from " + pattern);
  }
  path_ = pattern;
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
