#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/model/virtual_pc.hpp"

namespace vortelan::headless {

// The commands of a script as the run takes them, kept small enough that a script of millions
// of lines costs a few bytes a command: each is the step of time from the one before it, in
// microseconds (every time a script gives is a whole number of them), with what it does; the
// shots' names are kept beside them, one after another. Read them in order with an iterator.
class ScriptCommands {
 public:
  using Kind = model::TimedCommand::Kind;
  class iterator;

  // A command at a time no earlier than the last one's, a whole number of microseconds; a
  // shot's name is copied.
  void add(std::uint64_t time_ns, Kind kind, std::uint8_t byte, std::string_view name = {});

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The shots, numbered from 0 in the script's order, by name.
  std::size_t shot_count() const { return shot_ends_.size(); }
  std::string_view shot_name(std::size_t shot) const {
    const std::size_t from = shot == 0 ? 0 : shot_ends_[shot - 1];
    return std::string_view(shot_text_).substr(from, shot_ends_[shot] - from);
  }

  iterator begin() const;
  iterator end() const;

 private:
  // Blocks of this size are never moved, so that a long script is not copied as it grows.
  static constexpr std::size_t block_size = 64 * 1024;
  // A step of up to 41 bits in 7-bit groups, and a key byte.
  static constexpr std::size_t longest_command = 7;

  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::size_t last_block_used_ = block_size;
  std::size_t count_ = 0;
  std::uint64_t last_us_ = 0;
  std::string shot_text_;
  std::vector<std::size_t> shot_ends_;  // where each name ends in shot_text_
};

// Walks the commands once, from the first; each is given as the model takes it.
class ScriptCommands::iterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = model::TimedCommand;
  using difference_type = std::ptrdiff_t;
  using pointer = const model::TimedCommand*;
  using reference = const model::TimedCommand&;

  iterator() = default;

  reference operator*() const { return command_; }
  pointer operator->() const { return &command_; }
  iterator& operator++();
  iterator operator++(int) {
    iterator before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

 private:
  friend class ScriptCommands;
  iterator(const ScriptCommands& commands, std::size_t index);
  void decode();

  const ScriptCommands* commands_ = nullptr;
  std::size_t index_ = 0;
  std::size_t block_ = 0;
  std::size_t at_ = 0;
  std::size_t shot_ = 0;
  model::TimedCommand command_;
};

// The commands one at a time, from the first, for a run that takes them as it goes; they must
// outlive it.
class CommandFeed {
 public:
  explicit CommandFeed(const ScriptCommands& commands)
      : next_(commands.begin()), end_(commands.end()) {}
  // The next command; false after the last.
  bool next(model::TimedCommand& command) {
    if (next_ == end_) return false;
    command = *next_;
    ++next_;
    return true;
  }

 private:
  ScriptCommands::iterator next_;
  ScriptCommands::iterator end_;
};

}  // namespace vortelan::headless
