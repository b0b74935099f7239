// The save memory's table of best scores: written and read back, and every kind of table that
// is not one of this core's found damaged, with why.
#include "host/libretro/save_memory.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

namespace vortelan::libretro {
namespace {

using Table = std::array<std::uint8_t, save_memory::table_size>;

scores::BestScores some_scores() {
  scores::BestScores table;
  table.add(Normal, 1520, {2027, 1, 2});
  table.add(Normal, 40, {2026, 12, 31});
  table.add(Cancer, 310, {2026, 12, 31});
  return table;
}

// Writes a header's CRC again, so that a fault behind it shows.
void seal(Table& t) {
  // The text's length is kept in the header at byte 16.
  std::uint32_t length;
  std::memcpy(&length, t.data() + 16, 4);
  // A spoilt length may be larger than the table; clamped, the sum below stays inside it.
  length = std::min<std::uint32_t>(length, save_memory::text_room);
  // The sum takes header bytes 0 to 19 and then the text, skipping its own place at 20 to 23 and
  // the header's spare room. It is stored low byte first: 0x12345678 becomes 78 56 34 12.
  uLong crc = crc32(0, t.data(), 20);
  crc = crc32(crc, t.data() + save_memory::header_size, length);
  for (int i = 0; i < 4; ++i) t[20 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

TEST(LibretroSaveMemory, ATableReadsBackAsWritten) {
  Table table{};
  scores::BestScores read;
  std::string why;
  EXPECT_EQ(save_memory::read(table, read, why), save_memory::Found::nothing);

  // An empty table once written is found as a table, unlike the zeroed memory above.
  for (const scores::BestScores& written : {scores::BestScores{}, some_scores()}) {
    ASSERT_TRUE(save_memory::write(written, table));
    EXPECT_EQ(save_memory::read(table, read, why), save_memory::Found::table) << why;
    EXPECT_EQ(read, written);
  }
  // Twenty games, the most a table holds, fit with room to spare.
  scores::BestScores full;
  // Ten for each kind of game, with ten-digit scores near the top of 32 bits and four-digit years,
  // so the text is about as long as it gets.
  for (std::uint32_t i = 0; i < 10; ++i) {
    full.add(Normal, 4'000'000'000u - i, {9999, 12, 31});
    full.add(Cancer, 4'000'000'000u - i, {9999, 12, 31});
  }
  ASSERT_TRUE(save_memory::write(full, table));
  EXPECT_EQ(save_memory::read(table, read, why), save_memory::Found::table) << why;
  EXPECT_EQ(read, full);
}

TEST(LibretroSaveMemory, AnythingElseIsDamagedAndSaysWhy) {
  Table good{};
  ASSERT_TRUE(save_memory::write(some_scores(), good));
  std::uint32_t length;
  std::memcpy(&length, good.data() + 16, 4);
  const std::size_t text_end = save_memory::header_size + length;

  // The field why is a piece of the expected message, searched for within it.
  struct Case {
    const char* what;
    std::function<void(Table&)> spoil;
    const char* why;
  };
  // Cases that call seal have a matching sum, so the fault named must be the one planted. The
  // first does not, and still expects "not a table", so the mark has to be judged before the sum.
  const Case cases[] = {
      {"another program's", [](Table& t) { t[0] = 'X'; }, "not a table"},
      {"another version",
       [](Table& t) {
         t[8] = 2;
         seal(t);
       },
       "another version"},
      {"another size",
       [](Table& t) {
         t[13] ^= 1;
         seal(t);
       },
       "another version"},
      {"a text byte changed", [](Table& t) { t[save_memory::header_size] ^= 1; }, "checksum"},
      {"a longer text than there is room for",
       [](Table& t) {
         // Sets the length's second byte, making it 4096 or more on a little-endian machine.
         t[17] = 0x10;
         seal(t);
       },
       "checksum"},
      {"a byte after the text",
       [&](Table& t) {
         // The length in the header stays the same, so this byte lies outside both text and sum.
         t[text_end] = '1';
         seal(t);
       },
       "after its text"},
      {"a byte in the header's spare room",
       [](Table& t) {
         t[save_memory::header_size - 1] = 1;
         seal(t);
       },
       "after its text"},
      {"a text that is not a table",
       [](Table& t) {
         std::memcpy(t.data() + save_memory::header_size, "normal x", 8);
         seal(t);
       },
       "line "},
  };
  for (const Case& c : cases) {
    Table table = good;
    c.spoil(table);
    // Filled beforehand, so that a failed read which emptied it would show.
    scores::BestScores read = some_scores();
    std::string why;
    EXPECT_EQ(save_memory::read(table, read, why), save_memory::Found::damaged) << c.what;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(read, some_scores()) << c.what << ": the scores read into are left alone";
  }
  // Sealing an unspoilt table changes nothing, which shows that seal sums just as write does and
  // the cases above rest on a true sum.
  Table resealed = good;
  seal(resealed);
  EXPECT_EQ(resealed, good);
}

}  // namespace
}  // namespace vortelan::libretro
