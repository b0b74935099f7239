/*
 * Keeps a run as packed key bytes and a frame count, and turns it into a save state and back.
 * During play add_key() and end_frame() build the history. write() lays it out around a snapshot
 * already in the buffer and seals it with checksum(); read() picks the format by the buffer's
 * size, checks the bytes, and hands the keys to take_keys(), which tests whether a session could
 * have produced them. After a read the held keys are unknown until held() works them out or
 * know_held() supplies them.
 */
#include "host/libretro/session.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "host/keys/game_keys.hpp"
#include "host/libretro/little_endian.hpp"

namespace vortelan::libretro {

namespace {

constexpr unsigned char magic[8] = {'V', 'O', 'R', 'T', 'E', 'L', 'A', 'N'};
constexpr std::uint32_t version = 2;
constexpr std::uint8_t languages = 2;

// Where the header's fields sit; every number is little-endian. The first version's header is
// the same up to its CRC-32 at 28, and its keys follow at 32.
constexpr std::size_t at_version = 8;
constexpr std::size_t at_size = 12;
constexpr std::size_t at_frames = 16;
constexpr std::size_t at_count = 20;
constexpr std::size_t at_language = 24;
constexpr std::size_t at_snapshot_bytes = 28;
constexpr std::size_t at_checksum = 32;
constexpr std::size_t checksum_end = at_checksum + 8;
constexpr std::size_t first_at_crc = 28;
constexpr std::size_t first_header_size = 32;

// There is no early exit, since zeros have to be read to the end anyway. memcpy is used because
// the bytes need not be aligned for a 64-bit read.
bool all_zero(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    any |= word;
  }
  for (; i < count; ++i) any |= bytes[i];
  return any == 0;
}

// What each byte does to the keys held: the bit of its key (none for a byte that no key
// sends), and that bit again when it is a make code.
struct ByteMeaning {
  std::array<std::uint8_t, 256> key_bit{};
  std::array<std::uint8_t, 256> down_bit{};
};

const ByteMeaning& byte_meaning() {
  static const ByteMeaning meaning = [] {
    ByteMeaning m;
    for (int byte = 0; byte < 256; ++byte) {
      if (const auto key = keys::key_of_scan_code(static_cast<std::uint8_t>(byte))) {
        m.key_bit[byte] = static_cast<std::uint8_t>(1u << keys::index_of(*key));
        if ((byte & 0x80) == 0) m.down_bit[byte] = m.key_bit[byte];
      }
    }
    return m;
  }();
  return meaning;
}

// Clears the byte's key, then sets it again for a make code, so a repeated make changes nothing.
// With held 0101, the break code of the key at bit 0 gives 0100; a byte of no key has two empty
// masks and changes nothing.
std::uint8_t hold(std::uint8_t held, std::uint8_t byte, const ByteMeaning& meaning) {
  return static_cast<std::uint8_t>((held & ~meaning.key_bit[byte]) | meaning.down_bit[byte]);
}

// Only the make and break codes of the four keys ever reach the PC from the frontend.
static_assert(keys::game_key_count == 4);
constexpr std::uint32_t make_codes[4] = {keys::game_keys[0].make, keys::game_keys[1].make,
                                         keys::game_keys[2].make, keys::game_keys[3].make};

// A checksum of 64 bits that finds damage as a CRC would, at several times the speed: four
// lanes of eight bytes, each mixed in by a multiplication and a shift (both reversible, so a
// changed word always changes its lane), then the lanes and the length mixed together.
class Checksum {
 public:
  // The sum does not depend on how the bytes are split between calls: what does not fill a block
  // waits in pending_. After 64 bytes and then 12, two blocks are mixed in and 12 bytes wait; 20
  // more complete the third.
  void add(const std::uint8_t* bytes, std::size_t count) {
    length_ += count;
    if (pending_size_ > 0) {
      const std::size_t taken = std::min(count, block_size - pending_size_);
      std::memcpy(pending_ + pending_size_, bytes, taken);
      pending_size_ += taken;
      bytes += taken;
      count -= taken;
      if (pending_size_ < block_size) return;
      block(pending_);
      pending_size_ = 0;
    }
    for (; count >= block_size; bytes += block_size, count -= block_size) block(bytes);
    std::memcpy(pending_, bytes, count);
    pending_size_ = count;
  }

  // Works on a copy, so bytes can still be added afterwards. The last block is filled up with
  // zeros, and the length tells a short end from one that really had those zeros.
  std::uint64_t value() const {
    Checksum last = *this;
    std::memset(last.pending_ + last.pending_size_, 0, block_size - last.pending_size_);
    last.block(last.pending_);
    std::uint64_t sum = length_;
    for (const std::uint64_t lane : last.lanes_) sum = mix(sum ^ lane);
    return sum ^ sum >> 32;
  }

 private:
  static constexpr std::size_t block_size = 32;
  // The multiplier is odd, which makes the product reversible modulo 2^64. A product carries
  // changes only towards higher bits; the shift brings them back down.
  static std::uint64_t mix(std::uint64_t x) {
    x *= 0x9E37'79B9'7F4A'7C15ull;
    return x ^ x >> 32;
  }
  void block(const std::uint8_t* bytes) {
    for (int lane = 0; lane < 4; ++lane) lanes_[lane] = mix(lanes_[lane] ^ get64(bytes + 8 * lane));
  }

  std::uint64_t lanes_[4] = {0x243F'6A88'85A3'08D3ull, 0x1319'8A2E'0370'7344ull,
                             0xA409'3822'299F'31D0ull, 0x082E'FA98'EC4E'6C89ull};
  std::uint8_t pending_[block_size] = {};
  std::size_t pending_size_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace

Session::Session() : Session(0) {}

Session::Session(std::uint8_t language) : language_(language) {
  keys_.reserve(capacity);
}

bool Session::add_key(std::uint8_t byte) {
  // Once a byte is lost the history cannot be replayed, so whole_ stays false for later keys too,
  // until take_keys() puts another history in.
  if (!whole_ || keys_.size() == capacity) {
    whole_ = false;
    return false;
  }
  // The frame never passes max_frames, so it fits the upper 24 bits: byte 0x9C in frame 3 is
  // stored as 0x39C.
  keys_.push_back(frames_ << 8 | byte);
  if (held_known_) held_ = hold(held_, byte, byte_meaning());
  return true;
}

void Session::end_frame() {
  // The count stops at its limit rather than outgrow a key's 24 bits; from then on write() refuses
  // the session.
  if (frames_ == max_frames) {
    whole_ = false;
  } else {
    ++frames_;
  }
}

// `state` must be state_size bytes long. The checksum field is zeroed in a copy of the header, so
// the sum is the same before and after it is filled in. Count and snapshot size are cut down to
// their room, which keeps the reading inside the state whatever the header says. Unused room is
// left out, so read() has to test it for zeros.
std::uint64_t Session::checksum(std::span<const std::uint8_t> state) {
  const std::uint8_t* p = state.data();
  std::uint8_t header[header_size];
  std::memcpy(header, p, header_size);
  std::memset(header + at_checksum, 0, checksum_end - at_checksum);
  const std::size_t count = std::min<std::size_t>(get32(p + at_count), capacity);
  const std::size_t snapshot = std::min<std::size_t>(get32(p + at_snapshot_bytes), snapshot_room);
  Checksum sum;
  sum.add(header, header_size);
  sum.add(p + header_size, 4 * count);
  sum.add(p + snapshot_at, snapshot);
  return sum.value();
}

bool Session::write(std::span<std::uint8_t> out, std::size_t snapshot_bytes) const {
  if (!whole_ || out.size() != state_size || snapshot_bytes > snapshot_room) return false;
  std::uint8_t* p = out.data();
  // Only the header is cleared here: clearing the whole buffer would wipe the snapshot already in
  // its room.
  std::memset(p, 0, header_size);
  std::memcpy(p, magic, sizeof magic);
  put32(p + at_version, version);
  put32(p + at_size, static_cast<std::uint32_t>(state_size));
  put32(p + at_frames, frames_);
  put32(p + at_count, static_cast<std::uint32_t>(keys_.size()));
  p[at_language] = language_;
  put32(p + at_snapshot_bytes, static_cast<std::uint32_t>(snapshot_bytes));
  std::uint8_t* entries = p + header_size;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(entries, keys_.data(), 4 * keys_.size());
  } else {
    for (std::size_t i = 0; i < keys_.size(); ++i) put32(entries + 4 * i, keys_[i]);
  }
  // The buffer may hold older bytes, and read() refuses unused room that is not zero.
  std::memset(entries + 4 * keys_.size(), 0, 4 * (capacity - keys_.size()));
  std::memset(p + snapshot_at + snapshot_bytes, 0, snapshot_room - snapshot_bytes);
  put64(p + at_checksum, checksum(out));
  return true;
}

bool Session::take_keys(const std::uint8_t* entries, std::uint32_t count, std::uint32_t frames) {
  // The keys are copied in before they are judged, so a refusal leaves them in the session. The
  // caller must have checked `count` against capacity.
  keys_.resize(count);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(keys_.data(), entries, 4 * std::size_t{count});
  } else {
    for (std::uint32_t i = 0; i < count; ++i) keys_[i] = get32(entries + 4 * i);
  }
  frames_ = frames;
  whole_ = true;
  held_known_ = false;
  // A state of hours holds hundreds of thousands of keys: one pass with no branch, which the
  // compiler turns into vector operations.
  const std::uint32_t* const k = keys_.data();
  // A key is wrong if its frame goes back, if it is not before `frames`, or if its code without
  // the break bit is none of the four. With 10 frames, a key of frame 2 after one of frame 3 is a
  // fault, and so is one of frame 10; hence a state is written after end_frame(), not between a
  // key and the end of its frame.
  const auto fault = [frames](std::uint32_t key, std::uint32_t previous) {
    const std::uint32_t frame = key >> 8;
    const std::uint32_t make = key & 0x7F;
    return (frame < previous >> 8) | (frame >= frames) |
           ((make != make_codes[0]) & (make != make_codes[1]) & (make != make_codes[2]) &
            (make != make_codes[3]));
  };
  if (count == 0) return true;
  std::uint32_t faults = fault(k[0], 0);
  for (std::uint32_t i = 1; i < count; ++i) faults |= fault(k[i], k[i - 1]);
  return faults == 0;
}

keys::KeySet Session::held() const {
  // One pass over the whole history, then the answer is remembered and add_key() keeps it up to
  // date.
  if (!held_known_) {
    const ByteMeaning& meaning = byte_meaning();
    held_ = 0;
    for (const std::uint32_t packed : keys_) held_ = hold(held_, packed & 0xFF, meaning);
    held_known_ = true;
  }
  keys::KeySet set{};
  for (std::size_t i = 0; i < set.size(); ++i) set[i] = (held_ >> i & 1) != 0;
  return set;
}

// Spares held() its pass; `bits` must be what the history would give, as nothing compares the two.
void Session::know_held(std::uint8_t bits) {
  held_ = bits;
  held_known_ = true;
}

Session::Fault Session::read(std::span<const std::uint8_t> in, Session& session) {
  std::span<const std::uint8_t> snapshot;
  return read(in, session, snapshot);
}

Session::Fault Session::read(std::span<const std::uint8_t> in, Session& session,
                             std::span<const std::uint8_t>& snapshot) {
  snapshot = {};
  // The two formats differ in size, 1,280,032 and 1,312,832 bytes, so the size alone picks the
  // reader.
  if (in.size() == first_state_size) return read_first(in, session);
  if (in.size() != state_size) return Fault::wrong_size;
  const std::uint8_t* p = in.data();
  if (std::memcmp(p, magic, sizeof magic) != 0) return Fault::not_a_state;
  if (get32(p + at_version) != version || get32(p + at_size) != state_size) {
    return Fault::other_version;
  }
  const std::uint32_t frames = get32(p + at_frames);
  const std::uint32_t count = get32(p + at_count);
  const std::uint32_t snapshot_bytes = get32(p + at_snapshot_bytes);
  // These limits come first because the zero tests below subtract both numbers from their room,
  // which would wrap round.
  if (count > capacity || snapshot_bytes > snapshot_room) return Fault::damaged;
  if (checksum(in) != get64(p + at_checksum)) return Fault::damaged;
  const std::uint8_t* entries = p + header_size;
  if (!all_zero(p + checksum_end, header_size - checksum_end) ||
      !all_zero(entries + 4 * std::size_t{count}, 4 * (capacity - count)) ||
      !all_zero(p + snapshot_at + snapshot_bytes, snapshot_room - snapshot_bytes)) {
    return Fault::damaged;
  }
  // A state with a good checksum that could not have come from a session.
  if (p[at_language] >= languages || !all_zero(p + at_language + 1, 3) || frames > max_frames) {
    return Fault::inconsistent;
  }
  session.language_ = p[at_language];
  if (!session.take_keys(entries, count, frames)) return Fault::inconsistent;
  // A view into `in`, not a copy: it lasts only as long as the caller's buffer.
  snapshot = in.subspan(snapshot_at, snapshot_bytes);
  return Fault::none;
}

// A state of the first version: the keys, with a CRC-32 of them and of the header before it.
Session::Fault Session::read_first(std::span<const std::uint8_t> in, Session& session) {
  const std::uint8_t* p = in.data();
  if (std::memcmp(p, magic, sizeof magic) != 0) return Fault::not_a_state;
  if (get32(p + at_version) != 1 || get32(p + at_size) != first_state_size) {
    return Fault::other_version;
  }
  const std::uint32_t frames = get32(p + at_frames);
  const std::uint32_t count = get32(p + at_count);
  if (count > capacity) return Fault::damaged;
  const std::uint8_t* entries = p + first_header_size;
  const std::size_t used = std::size_t{count} * 4;
  uLong crc = crc32(0, nullptr, 0);
  // The keys go into the sum before the header, though they follow it in the state; a CRC depends
  // on this order. The header part stops at byte 28, where the CRC itself is stored.
  crc = crc32(crc, entries, static_cast<uInt>(used));
  crc = crc32(crc, p, first_at_crc);
  if (crc != get32(p + first_at_crc)) return Fault::damaged;
  if (!all_zero(entries + used, in.size() - first_header_size - used)) return Fault::damaged;
  if (p[at_language] >= languages || !all_zero(p + at_language + 1, 3) || frames > max_frames) {
    return Fault::inconsistent;
  }
  session.language_ = p[at_language];
  if (!session.take_keys(entries, count, frames)) return Fault::inconsistent;
  return Fault::none;
}

const char* Session::describe(Fault fault) {
  // With no default, a compiler can warn of a Fault left out; the last return is for a value
  // outside the enum.
  switch (fault) {
    case Fault::none:
      return "a state of this core";
    case Fault::wrong_size:
      return "not the size of this core's states";
    case Fault::not_a_state:
      return "not a state of this core";
    case Fault::other_version:
      return "a state of another version of this core";
    case Fault::damaged:
      return "damaged: its checksum does not match";
    case Fault::inconsistent:
      return "not a session this core could have played";
  }
  return "unknown";
}

}  // namespace vortelan::libretro
