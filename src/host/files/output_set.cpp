#include "host/files/output_set.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <compare>
#include <cstring>
#include <unordered_map>

namespace vortelan::files {

namespace {

constexpr std::size_t outputs_worth_a_listing = 64;

std::string parent_of(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const std::size_t slash = path.rfind('/', end - 1);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The last name in the path: "c" of "a/b/c/".
std::string last_name(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const std::size_t slash = path.rfind('/', end - 1);
  return slash == std::string::npos ? path.substr(0, end) : path.substr(slash + 1, end - slash - 1);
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
  // Each is made in the one above it through that one's descriptor, and removed from there.
  std::shared_ptr<const Folder> parent = Folder::open(at);
  if (parent == nullptr) return failed(errno);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    const std::string name = last_name(*it);
    bool ours = true;
    {
      MadeFolder& made = made_.emplace_back();
      made.parent = parent;
      made.name = std::make_unique<char[]>(name.size() + 1);
      std::memcpy(made.name.get(), name.c_str(), name.size() + 1);
      made.leftover.at = parent->descriptor();
      made.leftover.path = made.name.get();
      made.leftover.folder = true;
      const BlockSignals blocked;
      if (mkdirat(parent->descriptor(), name.c_str(), 0777) == 0) {
        list_leftover(made.leftover);
      } else {
        const int error_number = errno;
        made_.pop_back();
        if (error_number != EEXIST) return failed(error_number);
        ours = false;  // made meanwhile by someone else
      }
    }
    // A folder this run made is entered as it is; one made by someone else, as its path does.
    parent = Folder::open_in(*parent, name.c_str(), !ours);
    if (parent == nullptr) return failed(errno);
  }
  return true;
}

CheckResult OutputSet::check(const FileIdentity& input, const std::string& input_name) {
  folders_ = Folders();
  // A folder given for many outputs, as shots are, is read once rather than asked for each.
  std::unordered_map<std::string, std::size_t> per_folder;
  for (const Member& member : members_) ++per_folder[split_path(member.output->path()).folder];
  for (const auto& [folder, count] : per_folder) {
    if (count >= outputs_worth_a_listing) folders_.list(folder);
  }
  for (Member& member : members_) {
    if (!member.output->check(folders_)) return {Problem::unwritable, member.output->error()};
  }
  const auto identity = [this](std::size_t i) -> const FileIdentity& {
    return members_[i].output->identity();
  };
  // Sorted by what they name, and then as given, outputs that are one file are neighbours and
  // the first of them leads its group. The clash named is the one a reader of the command line
  // meets first: the earliest output that is the input or has a twin, and its first twin.
  std::vector<std::size_t> order;
  order.reserve(members_.size());
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (identity(i).known()) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto by_file = identity(a) <=> identity(b);
    return by_file != 0 ? by_file < 0 : a < b;
  });
  std::size_t first = members_.size();
  std::size_t second = first;
  for (std::size_t i = 1; i < order.size(); ++i) {
    const bool leads = i == 1 || identity(order[i - 2]) != identity(order[i - 1]);
    if (leads && identity(order[i - 1]) == identity(order[i]) && order[i - 1] < first) {
      first = order[i - 1];
      second = order[i];
    }
  }
  for (std::size_t i = 0; i < first; ++i) {
    if (identity(i).same_as(input)) {
      return {Problem::clash, "the output " + shown(*members_[i].output, members_[i].what) +
                                  " is the same file as " + input_name};
    }
  }
  if (first == members_.size()) return {};
  return {Problem::clash, "the same file is given for two outputs: " +
                              shown(*members_[first].output, members_[first].what) + " and " +
                              shown(*members_[second].output, members_[second].what)};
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
  for (MadeFolder& made : made_) unlist_leftover(made.leftover);
  made_.clear();
  return true;
}

void OutputSet::discard() {
  for (Member& member : members_) member.output->discard();
  const BlockSignals blocked;
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    unlinkat(it->parent->descriptor(), it->name.get(), AT_REMOVEDIR);
    unlist_leftover(it->leftover);
  }
  made_.clear();
}

}  // namespace vortelan::files
