/*
 * Writes an output so that its target changes only at commit(). A new file, or a regular one with
 * a single name, is written as a temporary file in the target's folder and renamed over it;
 * anything else is collected in an unnamed spool file and copied into the opened target. The order
 * is check(), open(), write(), commit(), where open() runs a missing check() and commit() runs
 * finish(). The first failure stays in error_ and stops further writing, and discard() closes and
 * removes whatever is still pending.
 */
#include "host/files/output.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vortelan::files {

namespace {

// As many as the kernel follows before it gives up with ELOOP.
constexpr int max_link_hops = 40;
constexpr std::size_t random_length = 6;
// "." before the name, and ".XXXXXX.tmp" after it.
constexpr std::size_t temporary_extra = 1 + 1 + random_length + 4;
constexpr std::size_t copy_buffer_size = 64 * 1024;

std::string random_letters() {
  static constexpr char letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static unsigned counter = 0;
  unsigned char bytes[random_length];
  // GRND_NONBLOCK makes the call fail instead of waiting when the kernel has no randomness ready
  // yet. The process number and the counter then give the start value, so that two calls in one
  // run start differently.
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Uniqueness still comes from O_EXCL; these only make a clash unlikely.
    unsigned value = static_cast<unsigned>(getpid()) * 2654435761u + ++counter * 40503u;
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(value);
      value = value * 1103515245u + 12345u;
    }
  }
  std::string text;
  // The remainder picks one of 62 characters, leaving out the terminating zero: byte 200 gives 200
  // - 3 * 62 = 14, the letter "o".
  for (const unsigned char byte : bytes) text += letters[byte % (sizeof letters - 1)];
  return text;
}

// write() may take fewer bytes than it was given, so the loop goes on from where it stopped. On
// false, errno still holds the reason.
bool write_all(int descriptor, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

int open_unnamed_in(const char* folder) {
  const int descriptor = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Just these three errors lead to the named file below; any other, such as a missing folder,
  // goes back to the caller in errno.
  if (descriptor >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
    return descriptor;
  }
  // A file system without unnamed files: a named one, removed at once.
  std::string pattern = std::string(folder) + "/vortelan-XXXXXX";
  // A signal between making the file and unlinking it would leave it behind, as it is not listed
  // as a leftover.
  const BlockSignals blocked;
  const int named = mkostemp(pattern.data(), O_CLOEXEC);
  if (named >= 0) unlink(pattern.c_str());
  return named;
}

}  // namespace

// stat() follows links, so a link and the file it leads to give the same identity. If stat() fails
// for whatever reason, exists keeps its default.
FileIdentity identify_existing(const std::string& path) {
  FileIdentity identity;
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
  }
  return identity;
}

FileIdentity identify_descriptor(int descriptor) {
  FileIdentity identity;
  struct stat status {};
  if (fstat(descriptor, &status) == 0) {
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
  }
  return identity;
}

// "-" means standard output only if the caller asks for that; otherwise it is a file of that name.
Output::Output(std::string path, Dash dash)
    : path_(std::move(path)), standard_output_(dash == Dash::standard_output && path_ == "-") {}

Output::~Output() {
  discard();
}

std::string Output::temporary() const {
  return temporary_ ? std::string(temporary_.get()) : std::string();
}

bool Output::fail(int error_number) {
  return fail(std::string(std::strerror(error_number)));
}

// Keeps the first reason, since later failures tend to follow from it. The result is false in
// every case, so that callers can return it directly.
bool Output::fail(const std::string& reason) {
  if (error_.empty()) {
    error_ = "cannot write " + (standard_output_ ? std::string("standard output") : path_) + ": " +
             reason;
  }
  return false;
}

bool Output::check() {
  Folders folders;
  return check(folders);
}

bool Output::check(Folders& folders) {
  // Must come before folder_ is cleared: a temporary file left from an earlier open() is unlinked
  // through that folder's descriptor.
  discard();
  checked_ = false;
  folder_ = nullptr;
  error_.clear();
  if (standard_output_) {
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) != 0) return fail(errno);
    identity_ = identify_descriptor(STDOUT_FILENO);
    placement_ = Placement::in_place;
    regular_ = S_ISREG(status.st_mode);
    checked_ = true;
    return true;
  }
  if (path_.empty()) return fail(ENOENT);
  if (path_.back() == '/') return fail(EISDIR);

  // Follow symlinks to the file that is finally written; the links themselves stay. The kernel
  // follows a link to an existing file, also one that is no path (a descriptor's link to a pipe
  // or terminal); only a dangling link is followed here, to the new file it names.
  std::string current = path_;
  struct stat status {};
  bool exists = true;
  follow_on_open_ = false;
  const PathParts given = split_path(path_);
  if (folders.listed_without(given.folder, given.name)) {
    exists = false;  // nothing there, so no link to follow
  } else {
    // Whether `status` and `looked` are what lstat() says of `current`.
    int looked = lstat(current.c_str(), &status) == 0 ? 0 : errno;
    bool fresh = true;
    if (looked == 0 && S_ISLNK(status.st_mode)) {
      // stat() is about to overwrite `status`, or `current` to change, so the loop has to call
      // lstat() anew.
      fresh = false;
      if (stat(current.c_str(), &status) == 0) {
        if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
          char* canonical = realpath(current.c_str(), nullptr);
          if (canonical == nullptr) return fail(errno);
          current = canonical;
          std::free(canonical);
        } else {
          // The loop below is skipped and `status` stays that of the pipe or device behind the
          // link, which the later checks then judge. open_target() lets the kernel follow the
          // link.
          follow_on_open_ = true;
        }
      } else if (errno != ENOENT) {
        return fail(errno);
      }
    }
    for (int hops = 0; !follow_on_open_; ++hops) {
      if (!fresh) looked = lstat(current.c_str(), &status) == 0 ? 0 : errno;
      fresh = false;
      if (looked != 0) {
        if (looked != ENOENT) return fail(looked);
        exists = false;
        break;
      }
      if (!S_ISLNK(status.st_mode)) break;
      // Hops 0 to 39 each follow a link, so a chain of 40 is accepted and a 41st link gives ELOOP.
      if (hops == max_link_hops) return fail(ELOOP);
      std::vector<char> link(PATH_MAX + 1);
      const ssize_t length = readlink(current.c_str(), link.data(), link.size());
      if (length < 0) return fail(errno);
      if (length == 0) return fail(ENOENT);
      // readlink() cuts a long text without an error, so a completely filled buffer is taken as
      // too long.
      if (static_cast<std::size_t>(length) >= link.size()) return fail(ENAMETOOLONG);
      const std::string text(link.data(), static_cast<std::size_t>(length));
      const std::size_t slash = current.rfind('/');
      // A relative link counts from the folder that holds it: "out/a" linking to "b" gives
      // "out/b", and linking to "../b" gives "out/../b".
      current = text.front() == '/' || slash == std::string::npos
                    ? text
                    : current.substr(0, slash + 1) + text;
    }
  }
  if (current.back() == '/') return fail(EISDIR);
  target_ = current;
  PathParts target = split_path(target_);
  name_ = std::move(target.name);
  if (name_.size() > max_name_length) return fail(ENAMETOOLONG);

  mode_ = 0;
  keep_owner_ = false;
  regular_ = !exists || S_ISREG(status.st_mode);
  if (exists && S_ISDIR(status.st_mode)) return fail(EISDIR);
  // A socket cannot be opened as a file.
  if (exists && S_ISSOCK(status.st_mode)) return fail(ENXIO);
  // A rename needs rights on the folder alone, so without this test a write-protected file would
  // be replaced.
  if (exists && access(target_.c_str(), W_OK) != 0) return fail(errno);

  // Renaming over a file with a second hard link would leave the other name with the old contents,
  // and renaming over a device or pipe would put a regular file in its place.
  placement_ = exists && (!S_ISREG(status.st_mode) || status.st_nlink > 1) ? Placement::in_place
                                                                           : Placement::rename;
  if (placement_ == Placement::rename) {
    int error = 0;
    folder_ = folders.writable(target.folder, error);
    // A dangling link names a file elsewhere: the folder it leads into is the one to make.
    if (folder_ == nullptr && error == ENOENT && target_ != path_) {
      return fail("it is a link to " + target_ + ", and the folder " + target.folder +
                  " is missing");
    }
    if (folder_ == nullptr) return fail(error);
  }
  if (exists) {
    identity_ = FileIdentity{true, status.st_dev, status.st_ino, {}};
    mode_ = status.st_mode & 07777;
    owner_ = status.st_uid;
    group_ = status.st_gid;
    keep_owner_ = owner_ != geteuid() || group_ != getegid();
  } else {
    // A file that does not exist has no inode, so its folder's device and inode stand in, together
    // with the name. folder_ is set here, because a missing target is always placed by rename.
    identity_ = FileIdentity{false, folder_->device(), folder_->inode(), name_};
  }
  checked_ = true;
  return true;
}

bool Output::open() {
  if (!checked_ && !check()) return false;
  if (placement_ == Placement::rename) return open_named();
  // The spool comes first, so that the target is not even opened when there is nowhere to collect
  // the data.
  return open_spool() && open_target();
}

bool Output::open_named() {
  // The additions take 1 + 1 + 6 + 4 = 12 bytes, so a name of the greatest length loses its last
  // 12 and the temporary name still fits.
  const std::string kept = name_.substr(0, max_name_length - temporary_extra);
  // The path as messages show it: the folder as the target was named, and the name in it.
  const std::size_t start = target_.size() - name_.size();
  int descriptor = -1;
  for (int attempt = 0; descriptor < 0; ++attempt) {
    const std::string candidate =
        target_.substr(0, start) + "." + kept + "." + random_letters() + ".tmp";
    // Lasts for one turn of the loop and covers both the creation and the listing, so that the
    // signal handler never misses a file that exists.
    const BlockSignals blocked;
    descriptor = ::openat(folder_->descriptor(), candidate.c_str() + start,
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      // Another file has this name: try new letters, at most 101 names in all.
      if (errno == EEXIST && attempt < 100) continue;
      return fail(errno);
    }
    // The handler reads this path while the entry is listed, so it needs storage that outlives
    // `candidate` and does not move.
    temporary_ = std::make_unique<char[]>(candidate.size() + 1);
    std::memcpy(temporary_.get(), candidate.c_str(), candidate.size() + 1);
    temporary_name_ = start;
    leftover_.at = folder_->descriptor();
    leftover_.path = temporary_.get() + start;
    leftover_.folder = false;
    list_leftover(leftover_);
  }
  // What replaces a file keeps its permissions and, where allowed, its owner.
  if (mode_ != 0 && fchmod(descriptor, mode_) != 0) {
    const int error = errno;
    ::close(descriptor);
    discard();
    return fail(error);
  }
  if (keep_owner_ && fchown(descriptor, owner_, group_) != 0) {
    // Only a privileged user may give a file away; the file is still written.
  }
  // From here the stream owns the descriptor, and fclose() closes both. If fdopen() fails, the
  // descriptor is still ours to close.
  stream_ = fdopen(descriptor, "w+b");
  if (stream_ == nullptr) {
    const int error = errno;
    ::close(descriptor);
    discard();
    return fail(error);
  }
  return true;
}

bool Output::open_spool() {
  int descriptor = -1;
  const char* folder = std::getenv("TMPDIR");
  // A relative TMPDIR is ignored. If its folder cannot be used, /tmp is tried next.
  if (folder != nullptr && folder[0] == '/') descriptor = open_unnamed_in(folder);
  if (descriptor < 0) {
    folder = "/tmp";
    descriptor = open_unnamed_in(folder);
  }
  if (descriptor < 0) {
    return fail(std::string("cannot make a temporary file in ") + folder + ": " +
                std::strerror(errno));
  }
  stream_ = fdopen(descriptor, "w+b");
  if (stream_ == nullptr) {
    const int error = errno;
    ::close(descriptor);
    return fail(error);
  }
  return true;
}

bool Output::open_target() {
  if (standard_output_) {
    target_descriptor_ = STDOUT_FILENO;
    return true;
  }
  // The file checked is the one opened: its identity is compared below.
  target_descriptor_ =
      ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (follow_on_open_ ? 0 : O_NOFOLLOW));
  if (target_descriptor_ < 0) {
    const int error = errno;
    discard();
    return fail(error);
  }
  // Between check() and this open the path may have come to name another file, which must not be
  // overwritten. Nothing has been truncated yet at this point.
  const FileIdentity opened = identify_descriptor(target_descriptor_);
  if (!opened.same_as(identity_)) {
    discard();
    return fail("it was replaced by another file while the program ran");
  }
  return true;
}

bool Output::write(std::span<const unsigned char> bytes) {
  if (stream_ == nullptr || !error_.empty()) return false;
  if (bytes.empty()) return true;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) return fail(errno);
  return true;
}

bool Output::write(std::string_view text) {
  return write({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

bool Output::flush() {
  if (stream_ == nullptr) return error_.empty();
  if (std::fflush(stream_) != 0) return fail(errno);
  return error_.empty();
}

bool Output::finish() {
  if (finished_) return error_.empty();
  if (stream_ == nullptr) return error_.empty() ? fail("it was never opened") : false;
  if (!error_.empty() || std::fflush(stream_) != 0 || std::ferror(stream_) != 0) {
    fail(errno);
    discard();
    return false;
  }
  // Closing before the rename brings out errors that appear only at close, while the old file is
  // still in place. A spool stays open, because commit() has yet to read it.
  if (placement_ == Placement::rename) {
    const int closed = std::fclose(stream_);
    // fclose() ends the stream even when it fails, so discard() must not find the pointer and
    // close it again.
    stream_ = nullptr;
    if (closed != 0) {
      fail(errno);
      discard();
      return false;
    }
  }
  finished_ = true;
  return true;
}

bool Output::commit(OnFailure on_failure) {
  if (!finish()) return false;
  if (placement_ == Placement::in_place) {
    const bool copied = copy_into_target();
    close_all();
    finished_ = false;
    return copied;
  }
  // Rename and unlisting are one step to the signal handler. The blocker inside discard() restores
  // the mask it found, so the signals stay blocked until this one ends.
  const BlockSignals blocked;
  if (renameat(folder_->descriptor(), temporary_.get() + temporary_name_, folder_->descriptor(),
               name_.c_str()) != 0) {
    const int error = errno;
    if (on_failure == OnFailure::keep_temporary) {
      fail(std::string(std::strerror(error)) + "; what was written is kept in " + temporary_.get());
      // Unlisted and forgotten, so that neither the signal handler nor discard() removes the file
      // that the message names.
      unlist_leftover(leftover_);
      temporary_.reset();
      finished_ = false;
      return false;
    }
    fail(error);
    discard();
    return false;
  }
  unlist_leftover(leftover_);
  temporary_.reset();
  finished_ = false;
  return true;
}

bool Output::copy_into_target() {
  const int spool = fileno(stream_);
  // The copy reads the descriptor past the stream's buffer, which is right only because finish()
  // has flushed it.
  if (lseek(spool, 0, SEEK_SET) != 0) return fail(errno);
  // Standard output may be a file opened for appending; a file named as the target is replaced.
  if (regular_ && !standard_output_ && ftruncate(target_descriptor_, 0) != 0) return fail(errno);
  std::vector<unsigned char> buffer(copy_buffer_size);
  for (;;) {
    const ssize_t got = ::read(spool, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (got == 0) return true;
    if (!write_all(target_descriptor_, buffer.data(), static_cast<std::size_t>(got))) {
      return fail(errno);
    }
  }
}

void Output::close_all() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  // Standard output is only borrowed, and stays open for the rest of the program.
  if (target_descriptor_ >= 0 && !standard_output_) ::close(target_descriptor_);
  target_descriptor_ = -1;
}

// Can be called at any time and repeatedly, as it acts only on what is still open or listed. It
// leaves error_ alone, so the reason outlasts the cleanup.
void Output::discard() {
  close_all();
  if (temporary_) {
    const BlockSignals blocked;
    unlinkat(folder_->descriptor(), temporary_.get() + temporary_name_, 0);
    unlist_leftover(leftover_);
    temporary_.reset();
  }
  finished_ = false;
}

bool write_whole_file(const std::string& path, std::span<const unsigned char> bytes,
                      std::string& error) {
  // On a failure at any step the destructor discards what is pending, after the error has been
  // copied out.
  Output output(path);
  if (output.check() && output.open() && output.write(bytes) && output.commit()) return true;
  error = output.error();
  return false;
}

bool make_folders(const std::string& path, std::string& error) {
  std::error_code failure;
  // Makes missing parents too; a folder that already exists is no error.
  std::filesystem::create_directories(path, failure);
  if (failure) {
    error = "cannot make the folder " + path + ": " + failure.message();
    return false;
  }
  return true;
}

}  // namespace vortelan::files
