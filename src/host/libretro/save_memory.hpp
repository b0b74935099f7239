#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "host/scores/best_scores.hpp"

namespace vortelan::libretro {

// The core's save memory, which the frontend keeps as its save file: the best scores, in a block
// of a fixed size that any version of the core reads alike.
//
// The first half is the table: a 32-byte header (`VORTBEST`, version 1, the block's size, the
// text's length and a CRC-32 of the header before it and of the text, then zeros), the best
// scores in the text of the windowed hosts' scores file, and zeros. The second half is where a
// table that could not be understood is kept aside, byte for byte as it was found, when a new
// one is started over it: the frontend's save file then still holds it. All zeros is no table
// yet, as a frontend with no save file leaves it.
namespace save_memory {

inline constexpr std::size_t size = 8192;
inline constexpr std::size_t table_size = size / 2;
inline constexpr std::size_t header_size = 32;
inline constexpr std::size_t text_room = table_size - header_size;

enum class Found { nothing, table, damaged };

// What the table half holds: nothing, a table (into `scores`), or something that is not one
// (why, in a few words, into `why`).
Found read(std::span<const std::uint8_t, table_size> table, scores::BestScores& scores,
           std::string& why);

// Writes the table into the table half; false, with nothing written, for scores whose text
// does not fit (twenty games always do).
bool write(const scores::BestScores& scores, std::span<std::uint8_t, table_size> table);

}  // namespace save_memory

}  // namespace vortelan::libretro
