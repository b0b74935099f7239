#include "host/files/output_set.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vortelan::files {

namespace {

std::string parent_of(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const std::size_t slash = path.rfind('/', end - 1);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string shown(const Output& output, const std::string& what) {
  const std::string name = output.path() == "-" && output.target().empty()
                               ? std::string("standard output")
                               : output.path();
  return what.empty() ? name : what + " " + name;
}

}  // namespace

Output& OutputSet::add(const std::string& path, Dash dash, std::string what) {
  members_.push_back({std::make_unique<Output>(path, dash), std::move(what)});
  return *members_.back().output;
}

bool OutputSet::make_folder(const std::string& path, std::string& error) {
  const auto failed = [&](int error_number) {
    error = "cannot create directory " + path + ": " + std::strerror(error_number);
    return false;
  };
  // The missing folders, innermost first.
  std::vector<std::string> missing;
  std::string at = path;
  struct stat status {};
  while (stat(at.c_str(), &status) != 0) {
    if (errno != ENOENT) return failed(errno);
    missing.push_back(at);
    const std::string up = parent_of(at);
    if (up == at) return failed(ENOENT);
    at = up;
  }
  if (!S_ISDIR(status.st_mode)) {
    error = "cannot create directory " + path + ": a file of that name is in the way";
    return false;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    MadeFolder& made = folders_.emplace_back();
    made.path = std::make_unique<char[]>(it->size() + 1);
    std::memcpy(made.path.get(), it->c_str(), it->size() + 1);
    made.leftover.path = made.path.get();
    made.leftover.folder = true;
    const BlockSignals blocked;
    if (mkdir(it->c_str(), 0777) != 0) {
      const int error_number = errno;
      folders_.pop_back();
      if (error_number == EEXIST) continue;  // made meanwhile by someone else: not ours
      return failed(error_number);
    }
    list_leftover(made.leftover);
  }
  return true;
}

CheckResult OutputSet::check(const FileIdentity& input, const std::string& input_name) {
  for (Member& member : members_) {
    if (!member.output->check()) return {Problem::unwritable, member.output->error()};
  }
  for (std::size_t a = 0; a < members_.size(); ++a) {
    const Output& first = *members_[a].output;
    if (first.identity().same_as(input)) {
      return {Problem::clash, "the output " + shown(first, members_[a].what) +
                                  " is the same file as " + input_name};
    }
    for (std::size_t b = a + 1; b < members_.size(); ++b) {
      const Output& second = *members_[b].output;
      if (first.identity().same_as(second.identity())) {
        return {Problem::clash,
                "the same file is given for two outputs: " + shown(first, members_[a].what) +
                    " and " + shown(second, members_[b].what)};
      }
    }
  }
  return {};
}

bool OutputSet::commit(std::string& error) {
  for (Member& member : members_) {
    if (member.output->opened() && !member.output->finish()) {
      error = member.output->error();
      discard();
      return false;
    }
  }
  const BlockSignals blocked;
  // Writing into a target can fail half way (a full disk); a rename in its own folder hardly
  // ever does. So the renames come last, when the rest is already in place.
  for (const Placement placement : {Placement::in_place, Placement::rename}) {
    for (Member& member : members_) {
      if (!member.output->opened() || member.output->placement() != placement) continue;
      if (!member.output->commit()) {
        error = member.output->error();
        discard();
        return false;
      }
    }
  }
  // Folders that now hold the outputs are the run's result, not leftovers.
  for (MadeFolder& made : folders_) unlist_leftover(made.leftover);
  folders_.clear();
  return true;
}

void OutputSet::discard() {
  for (Member& member : members_) member.output->discard();
  const BlockSignals blocked;
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
    rmdir(it->path.get());
    unlist_leftover(it->leftover);
  }
  folders_.clear();
}

}  // namespace vortelan::files
