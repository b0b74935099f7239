#pragma once

#include <sys/types.h>

#include <compare>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/files/cleanup.hpp"
#include "host/files/folder.hpp"

namespace vortelan::files {

// What a path names, for telling whether two paths are one file: the device and inode of an
// existing file; of one that does not exist yet, the device and inode of its folder and its
// name there.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // of a new file

  // Whether it names anything: an identity that could not be found (empty) names nothing.
  bool known() const { return exists || !name.empty(); }
  // Whether both name one file. Two unknown identities are never the same.
  bool same_as(const FileIdentity& other) const {
    return known() && other.known() && *this == other;
  }
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
  // An order in which identities of one file are neighbours, for finding them among many;
  // written out, as the web build's standard library cannot order strings with <=>.
  friend std::strong_ordering operator<=>(const FileIdentity& a, const FileIdentity& b) {
    if (a.exists != b.exists) return a.exists <=> b.exists;
    if (a.device != b.device) return a.device <=> b.device;
    if (a.inode != b.inode) return a.inode <=> b.inode;
    return a.name.compare(b.name) <=> 0;
  }
};

// The identity of an existing file or of an open descriptor; exists is false when it cannot be
// found.
FileIdentity identify_existing(const std::string& path);
FileIdentity identify_descriptor(int descriptor);

// What "-" means for an output.
enum class Dash {
  name,             // a file named "-"
  standard_output,  // the program's standard output
};

// How an output is put in place at commit, as check() finds it.
enum class Placement {
  rename,    // a new path or a regular file with no other links: renamed over it
  in_place,  // a regular file with other hard links, or a file that is not regular (a device,
             // a FIFO, a terminal), or standard output: written through, never renamed or removed
};

// One output file that appears whole at commit, or not at all, and never replaces what it does
// not own. Everything is first written to a temporary file: in the target's folder, created
// exclusively (never through a symlink) with the target's mode or the default one, for a target
// that is renamed over; unnamed, outside the target's folder, for one written in place. A
// symlink is followed to the file it finally names, and the link is kept. The target's folder
// is held open from check() on, and the temporary file is made, renamed and removed in it
// through that descriptor: a folder renamed or moved during the run takes the output with it
// and keeps no temporary file.
//
// The steps in order: check(), open(), write()..., finish(), commit(); discard() or the
// destructor at any point removes the temporary file and leaves the target as it was.
class Output {
 public:
  explicit Output(std::string path, Dash dash = Dash::name);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Looks at the target and changes nothing. True when it can be written: its folder exists
  // and can be written (for a target that is renamed over), it is not a folder, and a regular
  // file there can be written. Otherwise false with error() set.
  bool check();
  // The same, with the folders already looked at for other outputs.
  bool check(Folders& folders);
  // After check(): what the target is, and how it will be put in place.
  const FileIdentity& identity() const { return identity_; }
  Placement placement() const { return placement_; }

  // Creates the temporary file, and for a target written in place opens the target (a FIFO
  // waits here for its reader). False with error() set.
  bool open();
  // Whether open() succeeded and the output is not yet committed or discarded.
  bool opened() const { return stream_ != nullptr || finished_; }
  // The temporary file: seekable, for writers that go back to fill in a header.
  std::FILE* stream() { return stream_; }
  // Appends bytes; false once any write has failed (error() says why).
  bool write(std::span<const unsigned char> bytes);
  bool write(std::string_view text);
  // Pushes everything written so far to the temporary file, so that it is there whatever
  // happens to the program afterwards. False with error() set when a write failed.
  bool flush();

  // Completes the temporary file: false with error() set when any write failed. A temporary
  // file that is renamed at commit is closed here, so that many finished outputs can wait for
  // their commit without holding descriptors.
  bool finish();
  // What commit() does with a named temporary file that cannot be renamed into place.
  enum class OnFailure {
    remove,          // it is removed: the target is as it was
    keep_temporary,  // it stays, no longer removed by anything, and error() names it
  };
  // Puts the finished output in place: renames it over the target, or copies it into the
  // target (truncated first when it is a regular file). False with error() set, the temporary
  // file removed or kept as asked.
  bool commit(OnFailure on_failure = OnFailure::remove);
  // Removes the temporary file, if any; the target is left as it was.
  void discard();

  // The name given, as messages show it.
  const std::string& path() const { return path_; }
  // The file that is finally written: the target of a symlink, "" for standard output.
  const std::string& target() const { return target_; }
  // The named temporary file while there is one, else "".
  std::string temporary() const;
  // "cannot write PATH: REASON"
  const std::string& error() const { return error_; }

  // The longest name a target may have; temporary names are cut to fit beside it.
  static constexpr std::size_t max_name_length = 255;

 private:
  bool fail(int error_number);
  bool fail(const std::string& reason);
  bool open_named();
  bool open_spool();
  bool open_target();
  bool copy_into_target();
  void close_all();

  std::string path_;
  bool standard_output_ = false;
  std::string target_;
  std::string name_;                      // of the target in its folder
  std::shared_ptr<const Folder> folder_;  // for a target that is renamed over
  FileIdentity identity_;
  Placement placement_ = Placement::rename;
  bool checked_ = false;
  bool regular_ = false;
  bool follow_on_open_ = false;  // the target is a link to a file that is not regular
  mode_t mode_ = 0;              // of an existing regular file that is renamed over
  uid_t owner_ = 0;
  gid_t group_ = 0;
  bool keep_owner_ = false;

  // The named temporary file's path, while it exists; its name in the folder starts at
  // temporary_name_.
  std::unique_ptr<char[]> temporary_;
  std::size_t temporary_name_ = 0;
  Leftover leftover_;
  std::FILE* stream_ = nullptr;
  int target_descriptor_ = -1;
  bool finished_ = false;
  std::string error_;
};

// Makes the folder and those above it that are missing; false, with the reason, if it could
// not.
bool make_folders(const std::string& path, std::string& error);

// Writes the whole of bytes to one output at once: check, open, write, finish and commit.
// False with error set ("cannot write PATH: REASON") and the target as it was.
bool write_whole_file(const std::string& path, std::span<const unsigned char> bytes,
                      std::string& error);

}  // namespace vortelan::files
