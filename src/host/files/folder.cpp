/*
 * Opens folders as descriptors that carry their device and inode, and remembers what was found out
 * about a path. Both ways of opening end in adopt(), which takes over the descriptor or gives null
 * with errno set. Folders keeps two separate caches, keyed by the path's text: opened folders, and
 * listings of names.
 */
#include "host/files/folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vortelan::files {

namespace {

// A descriptor that only names the folder: it needs no right to read it, only to reach it.
#ifdef O_PATH
constexpr int folder_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

}  // namespace

PathParts split_path(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::shared_ptr<const Folder> Folder::adopt(int descriptor) {
  if (descriptor < 0) return nullptr;
  struct stat status {};
  if (fstat(descriptor, &status) != 0) {
    const int error = errno;
    ::close(descriptor);
    // close() may change errno, and callers read the reason of the failed fstat() from it.
    errno = error;
    return nullptr;
  }
  return std::shared_ptr<const Folder>(new Folder(descriptor, status.st_dev, status.st_ino));
}

std::shared_ptr<const Folder> Folder::open(const std::string& path) {
  return adopt(::open(path.c_str(), folder_flags));
}

std::shared_ptr<const Folder> Folder::open_in(const Folder& parent, const char* name,
                                              bool follow_links) {
  return adopt(::openat(parent.descriptor_, name, folder_flags | (follow_links ? 0 : O_NOFOLLOW)));
}

Folder::~Folder() {
  ::close(descriptor_);
}

std::shared_ptr<const Folder> Folders::writable(const std::string& path, int& error) {
  const auto known = found_.find(path);
  if (known != found_.end()) {
    error = known->second.error;
    return known->second.folder;
  }
  Found found;
  found.folder = Folder::open(path);
  if (found.folder == nullptr) {
    found.error = errno;
  } else if (faccessat(found.folder->descriptor(), ".", W_OK | X_OK, 0) != 0) {
    // Read before the next line, which drops the last reference and so closes the descriptor.
    found.error = errno;
    found.folder = nullptr;
  }
  error = found.error;
  // Failures are stored as well, so a second call for the same path answers with the same error
  // without asking the system again.
  return found_.emplace(path, std::move(found)).first->second.folder;
}

void Folders::list(const std::string& path) {
  if (listed_.count(path) != 0) return;
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return;
  std::unordered_set<std::string> names;
  // readdir() returns null both at the end and on an error, and errno alone tells them apart. A
  // listing cut short is dropped, as it would report existing names as missing.
  errno = 0;
  while (const dirent* entry = readdir(folder)) names.emplace(entry->d_name);
  const bool whole = errno == 0;
  closedir(folder);
  if (whole) listed_.emplace(path, std::move(names));
}

bool Folders::listed_without(const std::string& path, const std::string& name) const {
  const auto listed = listed_.find(path);
  return listed != listed_.end() && listed->second.count(name) == 0;
}

}  // namespace vortelan::files
