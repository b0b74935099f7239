// Any bytes a frontend puts into the core's save memory are a table of best scores or damaged,
// never a crash: a table read is written back as the same table, and a damaged one says why.
//
// The table is mostly zeros and a CRC guards it, so the input is its start: the first byte says
// how to give it, the rest are the table's first bytes, and zeros make up the rest of its size.
//   bit 0 of the first byte  the CRC is filled in, so that the checks behind it are reached
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.hpp"
#include "host/libretro/little_endian.hpp"
#include "host/libretro/save_memory.hpp"

namespace {

using fuzz::require;
using vortelan::libretro::get32;
using vortelan::libretro::put32;

namespace save_memory = vortelan::libretro::save_memory;
using Table = std::array<std::uint8_t, save_memory::table_size>;

void fill_in_crc(Table& table) {
  const std::uint32_t length = get32(table.data() + 16);
  if (length > save_memory::text_room) return;
  uLong crc = crc32(0, table.data(), 20);
  crc = crc32(crc, table.data() + save_memory::header_size, length);
  put32(table.data() + 20, static_cast<std::uint32_t>(crc));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static Table table;
  static Table written;
  table.fill(0);
  std::copy(data + 1, data + 1 + std::min(size - 1, table.size()), table.begin());
  if (data[0] & 1) fill_in_crc(table);

  vortelan::scores::BestScores scores;
  std::string why;
  switch (save_memory::read(table, scores, why)) {
    case save_memory::Found::nothing:
      require(std::all_of(table.begin(), table.end(), [](std::uint8_t b) { return b == 0; }));
      break;
    case save_memory::Found::table: {
      // Its text may have comments and games in any order; what the core writes of it reads
      // back as the same table.
      require(save_memory::write(scores, written));
      vortelan::scores::BestScores again;
      require(save_memory::read(written, again, why) == save_memory::Found::table);
      require(again == scores);
      break;
    }
    case save_memory::Found::damaged:
      require(!why.empty());
      break;
  }
  return 0;
}
