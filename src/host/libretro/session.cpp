#include "host/libretro/session.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "host/keys/game_keys.hpp"

namespace vortelan::libretro {

namespace {

constexpr unsigned char magic[8] = {'V', 'O', 'R', 'T', 'E', 'L', 'A', 'N'};
constexpr std::uint32_t version = 1;
constexpr std::uint8_t languages = 2;

// Where the header's fields sit; every number is little-endian.
constexpr std::size_t at_version = 8;
constexpr std::size_t at_size = 12;
constexpr std::size_t at_frames = 16;
constexpr std::size_t at_count = 20;
constexpr std::size_t at_language = 24;
constexpr std::size_t at_crc = 28;

void put32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get32(const std::uint8_t* in) {
  return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
         static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

std::uint32_t crc_of(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
  return static_cast<std::uint32_t>(crc32(crc, bytes, static_cast<uInt>(count)));
}

// Only the make and break codes of the four keys ever reach the PC from the frontend.
bool is_key_byte(std::uint8_t byte) {
  return keys::key_of_scan_code(byte).has_value();
}

}  // namespace

Session::Session() : Session(0) {}

Session::Session(std::uint8_t language)
    : language_(language), keys_crc_(static_cast<std::uint32_t>(crc32(0, nullptr, 0))) {
  keys_.reserve(capacity);
}

Session::Key Session::key(std::size_t index) const {
  return {keys_[index] >> 8, static_cast<std::uint8_t>(keys_[index] & 0xFF)};
}

bool Session::add_key(std::uint8_t byte) {
  if (!whole_ || keys_.size() == capacity) {
    whole_ = false;
    return false;
  }
  const std::uint32_t packed = frames_ << 8 | byte;
  keys_.push_back(packed);
  std::uint8_t bytes[4];
  put32(bytes, packed);
  keys_crc_ = crc_of(keys_crc_, bytes, 4);
  return true;
}

void Session::end_frame() {
  if (frames_ == max_frames) {
    whole_ = false;
  } else {
    ++frames_;
  }
}

bool Session::write(std::span<std::uint8_t> out) const {
  if (!whole_ || out.size() != state_size) return false;
  std::uint8_t* p = out.data();
  std::memcpy(p, magic, sizeof magic);
  put32(p + at_version, version);
  put32(p + at_size, static_cast<std::uint32_t>(state_size));
  put32(p + at_frames, frames_);
  put32(p + at_count, static_cast<std::uint32_t>(keys_.size()));
  p[at_language] = language_;
  p[at_language + 1] = p[at_language + 2] = p[at_language + 3] = 0;
  put32(p + at_crc, crc_of(keys_crc_, p, at_crc));
  std::uint8_t* entry = p + header_size;
  for (const std::uint32_t packed : keys_) {
    put32(entry, packed);
    entry += 4;
  }
  std::fill(entry, p + state_size, std::uint8_t{0});
  return true;
}

Session::Fault Session::read(std::span<const std::uint8_t> in, Session& session) {
  if (in.size() != state_size) return Fault::wrong_size;
  const std::uint8_t* p = in.data();
  if (std::memcmp(p, magic, sizeof magic) != 0) return Fault::not_a_state;
  if (get32(p + at_version) != version || get32(p + at_size) != state_size) {
    return Fault::other_version;
  }
  const std::uint32_t frames = get32(p + at_frames);
  const std::uint32_t count = get32(p + at_count);
  if (count > capacity) return Fault::damaged;
  const std::uint8_t* entries = p + header_size;
  const std::size_t used = std::size_t{count} * 4;
  const std::uint32_t keys_crc =
      crc_of(static_cast<std::uint32_t>(crc32(0, nullptr, 0)), entries, used);
  if (crc_of(keys_crc, p, at_crc) != get32(p + at_crc)) return Fault::damaged;
  // The room after the keys is zeros: its first byte is, and each byte equals the next. A
  // megabyte compared at the speed of memcmp, rather than a byte at a time.
  const std::uint8_t* room = entries + used;
  const std::size_t room_size = static_cast<std::size_t>(p + state_size - room);
  if (room_size > 0 && (room[0] != 0 || std::memcmp(room, room + 1, room_size - 1) != 0)) {
    return Fault::damaged;
  }
  // A state with a good checksum that could not have come from a session.
  if (p[at_language] >= languages || p[at_language + 1] != 0 || p[at_language + 2] != 0 ||
      p[at_language + 3] != 0 || frames > max_frames) {
    return Fault::inconsistent;
  }
  Session loaded(p[at_language]);
  std::uint32_t previous_frame = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t packed = get32(entries + 4 * i);
    const std::uint32_t frame = packed >> 8;
    if (frame < previous_frame || frame >= frames || !is_key_byte(packed & 0xFF)) {
      return Fault::inconsistent;
    }
    previous_frame = frame;
    loaded.keys_.push_back(packed);
  }
  loaded.frames_ = frames;
  loaded.keys_crc_ = keys_crc;
  session = std::move(loaded);
  return Fault::none;
}

const char* Session::describe(Fault fault) {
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
