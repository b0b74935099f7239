#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vortelan::testing {

// A fresh folder for a test's files, under the system's temporary folder. It goes with
// everything in it when the test passed; when the test failed it stays, and its path is
// printed, for a look at what the test left.
class TempDir {
 public:
  explicit TempDir(const std::string& name = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // The names in it, or in a folder inside it, sorted.
  std::vector<std::string> entries(const std::string& folder = "") const;

 private:
  std::filesystem::path path_;
};

// The whole of a file, bytes as they are; "" when it cannot be read.
std::string read_file(const std::string& path);

}  // namespace vortelan::testing
