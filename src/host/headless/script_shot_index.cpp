#include "host/headless/script_shot_index.hpp"

#include <cstdint>
#include <functional>
#include <new>

namespace vortelan::headless {

namespace {
constexpr std::size_t first_slots = 64;
}  // namespace

std::uint64_t ShotIndex::take(const ScriptCommands& commands, std::string_view name,
                              std::uint64_t line) {
  const std::size_t count = commands.shot_count();
  // The number of the next shot, + 1, must fit in a slot: more shots than that are more than
  // the memory allows.
  if (count >= UINT32_MAX - 1) throw std::bad_alloc();
  if ((count + 1) * 2 > slots_.size()) {
    // The names are all different: each goes to the first free slot from its own.
    slots_.assign(slots_.empty() ? first_slots : slots_.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t shot = 0; shot < count; ++shot) {
      std::size_t slot = std::hash<std::string_view>{}(commands.shot_name(shot)) & mask;
      while (slots_[slot] != 0) slot = (slot + 1) & mask;
      slots_[slot] = shot + 1;
    }
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = std::hash<std::string_view>{}(name)&mask;
  for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
    if (commands.shot_name(slots_[slot] - 1) == name) return lines_[slots_[slot] - 1];
  }
  lines_.push_back(line);
  slots_[slot] = static_cast<std::uint32_t>(count + 1);
  return 0;
}

}  // namespace vortelan::headless
