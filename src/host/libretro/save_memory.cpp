/*
 * Turns a best-scores table into a block of fixed size and back. write() formats the scores as
 * text, clears the block, fills in header and text, and puts the checksum in last, as it covers
 * the fields before it. read() narrows down by stages: an empty block, the magic, the version and
 * size, the length and checksum, the unused bytes, and at last the text itself. The caller's
 * scores change only when every stage has passed.
 */
#include "host/libretro/save_memory.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "host/libretro/little_endian.hpp"
#include "host/scores/scores_text.hpp"

namespace vortelan::libretro::save_memory {

namespace {

constexpr unsigned char magic[8] = {'V', 'O', 'R', 'T', 'B', 'E', 'S', 'T'};
constexpr std::uint32_t version = 1;

// Where the header's fields sit; every number is little-endian.
constexpr std::size_t at_version = 8;
constexpr std::size_t at_size = 12;
constexpr std::size_t at_length = 16;
constexpr std::size_t at_crc = 20;
constexpr std::size_t crc_end = at_crc + 4;

bool all_zero(const std::uint8_t* bytes, std::size_t count) {
  return std::all_of(bytes, bytes + count, [](std::uint8_t b) { return b == 0; });
}

std::uint32_t crc_of(const std::uint8_t* table, std::size_t length) {
  uLong crc = crc32(0, nullptr, 0);
  crc = crc32(crc, table, static_cast<uInt>(at_crc));
  crc = crc32(crc, table + header_size, static_cast<uInt>(length));
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

Found read(std::span<const std::uint8_t, table_size> table, scores::BestScores& scores,
           std::string& why) {
  const std::uint8_t* p = table.data();
  if (all_zero(p, table_size)) return Found::nothing;
  if (std::memcmp(p, magic, sizeof magic) != 0) {
    why = "not a table of this core's best scores";
    return Found::damaged;
  }
  if (get32(p + at_version) != version || get32(p + at_size) != size) {
    why = "a table of another version of this core";
    return Found::damaged;
  }
  const std::uint32_t length = get32(p + at_length);
  // The length is tested before crc_of() uses it, as a damaged one could send the sum past the end
  // of the block.
  if (length > text_room || get32(p + at_crc) != crc_of(p, length)) {
    why = "its checksum does not match";
    return Found::damaged;
  }
  // The checksum covers neither the rest of the header nor the room after the text, so both must
  // be zeros: after a text of 100 bytes, the last 3964 of the 4064.
  if (!all_zero(p + crc_end, header_size - crc_end) ||
      !all_zero(p + header_size + length, text_room - length)) {
    why = "bytes after its text";
    return Found::damaged;
  }
  scores::ScoresRead text;
  text.outcome = scores::ScoresRead::Outcome::read;
  text.text.assign(reinterpret_cast<const char*>(p + header_size), length);
  scores::LoadedScores loaded = scores::scores_from(text);
  if (loaded.outcome == scores::LoadedScores::Outcome::damaged) {
    why = loaded.why;
    return Found::damaged;
  }
  scores = loaded.scores;
  return Found::table;
}

bool write(const scores::BestScores& scores, std::span<std::uint8_t, table_size> table) {
  const std::string text = scores::format_scores(scores);
  // Tested before the block is cleared, so that a table already there survives a refusal.
  if (text.size() > text_room) return false;
  std::uint8_t* p = table.data();
  std::memset(p, 0, table_size);
  std::memcpy(p, magic, sizeof magic);
  put32(p + at_version, version);
  put32(p + at_size, static_cast<std::uint32_t>(size));
  put32(p + at_length, static_cast<std::uint32_t>(text.size()));
  std::memcpy(p + header_size, text.data(), text.size());
  put32(p + at_crc, crc_of(p, text.size()));
  return true;
}

}  // namespace vortelan::libretro::save_memory
