#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/files/cleanup.hpp"
#include "host/files/folder.hpp"
#include "host/files/output.hpp"

namespace vortelan::files {

// What is wrong with a set of outputs before any work.
enum class Problem {
  none,
  clash,       // two outputs, or an output and the input, are one file: a command-line error
  unwritable,  // a target can never be written: an output error
};

struct CheckResult {
  Problem problem = Problem::none;
  std::string message;
};

// The outputs of one run, committed together: none is put in place until every one is
// complete, and a run that fails or is dropped leaves every existing file as it was, with no
// temporary file and no folder that it made left behind.
class OutputSet {
 public:
  OutputSet() = default;
  ~OutputSet() { discard(); }
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // A new output of the set, owned by it; `what` names it in messages of clashes ("--trace").
  Output& add(const std::string& path, Dash dash = Dash::name, std::string what = "");

  // Makes the folder and any missing folders above it, which then count as made by this run:
  // removed again (if empty) when the set is discarded, from the folder each was made in
  // wherever that has moved. False with error set ("cannot create folder PATH: REASON") when it
  // is not a folder and cannot be made one.
  bool make_folder(const std::string& path, std::string& error);

  // Checks every output (Output::check) and that no two of them, and none and `input`, are one
  // file. `input` is the identity of what the run reads (identify_existing); an empty identity
  // is never a clash. Changes nothing. Time grows as n log n with the number of outputs, and
  // each folder is looked at once.
  CheckResult check(const FileIdentity& input = {}, const std::string& input_name = "");

  // Finishes every output that was opened (one never opened, such as a shot the run did not
  // reach, is left out), then puts them all in place, those written in place first. Signals
  // wait until it is done. False with error set when any output failed: then nothing that has
  // not been put in place yet is, and every temporary file is removed.
  bool commit(std::string& error);

  // Removes every temporary file, and the folders this set made if they are empty.
  void discard();

 private:
  struct Member {
    std::unique_ptr<Output> output;
    std::string what;
  };
  struct MadeFolder {
    std::shared_ptr<const Folder> parent;  // the folder it was made in
    std::unique_ptr<char[]> name;
    Leftover leftover;
  };
  std::vector<Member> members_;
  Folders folders_;              // that the outputs are made in
  std::deque<MadeFolder> made_;  // in the order made
};

}  // namespace vortelan::files
