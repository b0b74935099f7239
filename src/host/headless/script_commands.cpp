/*
 * Packs commands into blocks of bytes and unpacks them in order. add() writes the step of time and
 * the kind as 7-bit groups, lowest first, then the byte of a key command; decode() reads the same
 * back and sums the steps, so an iterator can only go forward from the first command. Where a
 * block ends is not stored: both sides work it out by the same test, so a change to one needs the
 * same change in the other.
 */
#include "host/headless/script_commands.hpp"

namespace vortelan::headless {

namespace {

constexpr std::uint64_t ns_per_us = 1000;

// A command's first bytes hold its step of time and its kind: step << kind_bits | kind.
constexpr unsigned kind_bits = 2;
static_assert(static_cast<unsigned>(ScriptCommands::Kind::key_byte) == 0 &&
                  static_cast<unsigned>(ScriptCommands::Kind::shot) == 1 &&
                  static_cast<unsigned>(ScriptCommands::Kind::end) == 2,
              "the kinds fit in kind_bits");

}  // namespace

void ScriptCommands::add(std::uint64_t time_ns, Kind kind, std::uint8_t byte,
                         std::string_view name) {
  // last_block_used_ starts at block_size, so the very first command makes the first block.
  if (last_block_used_ + longest_command > block_size) {
    // Left as it comes, unlike std::make_unique's: every byte is written before it is read.
    blocks_.push_back(std::unique_ptr<std::uint8_t[]>(new std::uint8_t[block_size]));
    last_block_used_ = 0;
  }
  if (kind == Kind::shot) {
    shot_text_.append(name);
    shot_ends_.push_back(shot_text_.size());
  }
  const std::uint64_t time_us = time_ns / ns_per_us;
  // A time before the last one would wrap around here. A key byte 5 ms after the last command
  // gives 5000 << 2 | 0 = 20000, written as the bytes A0 9C 01.
  std::uint64_t head = (time_us - last_us_) << kind_bits | static_cast<unsigned>(kind);
  std::uint8_t* out = blocks_.back().get() + last_block_used_;
  while (head >= 0x80) {
    *out++ = static_cast<std::uint8_t>(head | 0x80);
    head >>= 7;
  }
  *out++ = static_cast<std::uint8_t>(head);
  if (kind == Kind::key_byte) *out++ = byte;
  last_block_used_ = static_cast<std::size_t>(out - blocks_.back().get());
  last_us_ = time_us;
  ++count_;
}

ScriptCommands::iterator ScriptCommands::begin() const {
  return iterator(*this, 0);
}

ScriptCommands::iterator ScriptCommands::end() const {
  return iterator(*this, count_);
}

ScriptCommands::iterator::iterator(const ScriptCommands& commands, std::size_t index)
    : commands_(&commands), index_(index) {
  // The end iterator has nothing to decode; iterators are compared by index_ alone.
  if (index_ < commands_->count_) decode();
}

ScriptCommands::iterator& ScriptCommands::iterator::operator++() {
  if (++index_ < commands_->count_) decode();
  return *this;
}

void ScriptCommands::iterator::decode() {
  // A block ends where the next command would not have fitted in it.
  if (at_ + longest_command > block_size) {
    ++block_;
    at_ = 0;
  }
  const std::uint8_t* in = commands_->blocks_[block_].get() + at_;
  std::uint64_t head = 0;
  for (unsigned shift = 0;; shift += 7) {
    const std::uint8_t group = *in++;
    head |= static_cast<std::uint64_t>(group & 0x7F) << shift;
    if (group < 0x80) break;
  }
  command_.time_ns += (head >> kind_bits) * ns_per_us;
  command_.kind = static_cast<Kind>(head & ((1u << kind_bits) - 1));
  command_.byte = command_.kind == Kind::key_byte ? *in++ : 0;
  if (command_.kind == Kind::shot) {
    // shot_ counts the shots passed so far, which is the number of this one's name.
    command_.name = commands_->shot_name(shot_++);
  } else {
    command_.name.clear();
  }
  at_ = static_cast<std::size_t>(in - commands_->blocks_[block_].get());
}

}  // namespace vortelan::headless
