// Any bytes a frontend hands the core as a save state are taken whole or refused, never a crash:
// a state of this version that is taken is one the core writes back byte for byte, around the
// same snapshot, and a state of the first version that is taken is written again as this
// version's, holding the same session.
//
// A state is large and mostly zeros, and a checksum guards it, so the input is its start: the
// first byte says how to give it, the rest are the state's first bytes, and zeros make up the
// rest of its size.
//   bit 0 of the first byte  the checksum is filled in, so that the checks behind it are reached
//   bit 1                    the bytes are given at their own size instead
//   bit 2                    the state has the first version's size and checksum (a CRC-32)
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_checks.hpp"
#include "host/libretro/little_endian.hpp"
#include "host/libretro/session.hpp"

namespace {

using fuzz::require;
using vortelan::libretro::get32;
using vortelan::libretro::put64;

using vortelan::libretro::Session;

constexpr std::size_t at_count = 20;
constexpr std::size_t at_checksum = 32;
constexpr std::size_t first_at_crc = 28;
constexpr std::size_t first_header_size = 32;

void fill_in_checksum(std::vector<std::uint8_t>& state) {
  put64(state.data() + at_checksum, Session::checksum(state));
}

// The first version's: of its key bytes as stored, then of the header before the CRC.
void fill_in_first_crc(std::vector<std::uint8_t>& state) {
  const std::uint32_t count = get32(state.data() + at_count);
  if (count > Session::capacity) return;
  uLong crc = crc32(0, nullptr, 0);
  crc = crc32(crc, state.data() + first_header_size, static_cast<uInt>(count) * 4);
  crc = crc32(crc, state.data(), static_cast<uInt>(first_at_crc));
  for (int i = 0; i < 4; ++i) state[first_at_crc + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

bool same(const Session& a, const Session& b) {
  if (a.language() != b.language() || a.frames() != b.frames() || a.size() != b.size() ||
      a.whole() != b.whole()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a.key(i).frame != b.key(i).frame || a.key(i).byte != b.key(i).byte) return false;
  }
  return true;
}

// Kept between runs, so that only what the last input touched is zeroed again.
struct Buffer {
  explicit Buffer(std::size_t size) : bytes(size), dirty(size) {}
  std::vector<std::uint8_t>& fill(const std::uint8_t* start, std::size_t given) {
    given = std::min(given, bytes.size());
    std::fill(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(dirty), 0);
    std::copy(start, start + given, bytes.begin());
    dirty = std::max(given, Session::header_size);
    return bytes;
  }
  std::vector<std::uint8_t> bytes;
  std::size_t dirty;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t how = data[0];
  const std::uint8_t* start = data + 1;
  static Buffer current(Session::state_size);
  static Buffer first(Session::first_state_size);
  static std::vector<std::uint8_t> written(Session::state_size);

  const bool first_version = (how & 4) != 0;
  std::vector<std::uint8_t>& state = (first_version ? first : current).fill(start, size - 1);
  if (how & 1) first_version ? fill_in_first_crc(state) : fill_in_checksum(state);
  const std::span<const std::uint8_t> in =
      how & 2 ? std::span<const std::uint8_t>(start, size - 1) : std::span(state);

  // A session keeps room for the most keys a state holds: made once, and read into each time.
  static Session session;
  std::span<const std::uint8_t> snapshot;
  const Session::Fault fault = Session::read(in, session, snapshot);
  require(Session::describe(fault) != nullptr);
  if (fault != Session::Fault::none) return 0;
  require(session.whole());
  require(snapshot.size() <= Session::snapshot_room);

  const std::span<std::uint8_t> room = Session::snapshot_room_of(written);
  std::copy(snapshot.begin(), snapshot.end(), room.begin());
  require(session.write(written, snapshot.size()));
  if (in.size() == Session::state_size) {
    require(std::equal(in.begin(), in.end(), written.begin()));
  } else {
    require(snapshot.empty());
    static Session again;
    std::span<const std::uint8_t> no_snapshot;
    require(Session::read(written, again, no_snapshot) == Session::Fault::none);
    require(same(again, session) && no_snapshot.empty());
  }
  return 0;
}
