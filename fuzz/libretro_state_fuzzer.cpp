// Any bytes a frontend hands the core as a save state are taken whole or refused, never a crash:
// a state that is taken is one the core writes back byte for byte, and a refused one leaves the
// session as it was.
//
// A state is large and mostly zeros, and a checksum guards it, so the input is its start: the
// first byte says how to give it, the rest are the state's first bytes, and zeros make up the
// rest of its size.
//   bit 0 of the first byte  the checksum is filled in, so that the checks behind it are reached
//   bit 1                    the bytes are given at their own size instead
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/libretro/session.hpp"

namespace {

using vortelan::libretro::Session;

constexpr std::size_t at_count = 20;
constexpr std::size_t at_crc = 28;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

std::uint32_t get32(const std::uint8_t* in) {
  return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
         static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

// The checksum a state keeps: of its key bytes as stored, then of the header before it.
void fill_in_checksum(std::vector<std::uint8_t>& state) {
  const std::uint32_t count = get32(state.data() + at_count);
  if (count > Session::capacity) return;
  uLong crc = crc32(0, nullptr, 0);
  crc = crc32(crc, state.data() + Session::header_size, static_cast<uInt>(count) * 4);
  crc = crc32(crc, state.data(), static_cast<uInt>(at_crc));
  for (int i = 0; i < 4; ++i) state[at_crc + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// A session with a history of its own, to see that a refused state leaves it alone.
Session played() {
  Session session(1);
  session.end_frame();
  session.add_key(0x39);
  session.end_frame();
  session.add_key(0xB9);
  session.end_frame();
  return session;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t how = data[0];
  const std::uint8_t* start = data + 1;
  const std::size_t given = std::min(size - 1, Session::state_size);
  // Kept between runs, so that only what the last input touched is zeroed again.
  static std::vector<std::uint8_t> state(Session::state_size);
  static std::vector<std::uint8_t> written(Session::state_size);
  static std::size_t dirty = Session::state_size;
  std::fill(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(dirty), 0);
  std::copy(start, start + given, state.begin());
  dirty = std::max(given, Session::header_size);
  if (how & 1) fill_in_checksum(state);

  static const Session before = played();
  Session session = before;
  const std::span<const std::uint8_t> in =
      how & 2 ? std::span<const std::uint8_t>(start, size - 1) : std::span(state);
  const Session::Fault fault = Session::read(in, session);
  require(Session::describe(fault) != nullptr);
  if (fault != Session::Fault::none) {
    require(same(session, before));
    return 0;
  }
  require(session.whole());
  require(session.write(written));
  require(in.size() == written.size() && std::equal(in.begin(), in.end(), written.begin()));
  return 0;
}
