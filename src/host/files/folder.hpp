#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vortelan::files {

// A path's folder ("." for a bare name, "/" for a name in the root) and its name in it.
struct PathParts {
  std::string folder;
  std::string name;
};
PathParts split_path(const std::string& path);

// A folder held open: the files an output makes in it are made, renamed and removed through
// this descriptor, so that they stay in the folder that was checked even if it is renamed or
// moved while the program runs. Shared by every output in the folder, closed with the last.
class Folder {
 public:
  // Opens the folder that `path` names, following links. Null, with errno set, when it is not
  // a folder or cannot be opened.
  static std::shared_ptr<const Folder> open(const std::string& path);
  // Opens the folder `name` in `parent`; a link there is followed only when asked.
  static std::shared_ptr<const Folder> open_in(const Folder& parent, const char* name,
                                               bool follow_links);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  int descriptor() const { return descriptor_; }
  dev_t device() const { return device_; }
  ino_t inode() const { return inode_; }

 private:
  Folder(int descriptor, dev_t device, ino_t inode)
      : descriptor_(descriptor), device_(device), inode_(inode) {}
  static std::shared_ptr<const Folder> adopt(int descriptor);

  int descriptor_;
  dev_t device_;
  ino_t inode_;
};

// The folders that a set of outputs makes files in, each opened and checked once however many
// outputs it holds.
class Folders {
 public:
  // The folder at `path`, open, if files can be made in it; else null with `error` set to the
  // reason (an errno value).
  std::shared_ptr<const Folder> writable(const std::string& path, int& error);

  // Reads the names in the folder at `path` once, for a folder that many outputs are given in:
  // one read of the folder then stands for looking up each name that is not there. Nothing
  // happens when it cannot be read.
  void list(const std::string& path);
  // Whether `path` was listed and has nothing named `name`.
  bool listed_without(const std::string& path, const std::string& name) const;

 private:
  struct Found {
    std::shared_ptr<const Folder> folder;
    int error = 0;
  };
  std::unordered_map<std::string, Found> found_;
  std::unordered_map<std::string, std::unordered_set<std::string>> listed_;
};

}  // namespace vortelan::files
