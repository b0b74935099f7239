#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/keys/game_keys.hpp"

namespace vortelan::libretro {

// The frontend's frames: the modelled PC moves on by exactly one of them per call, so a frame
// is also the unit of the session's virtual time.
inline constexpr std::uint32_t frames_per_second = 60;
inline constexpr std::uint32_t samples_per_frame = 48'000 / frames_per_second;

// The start of frame n in virtual time: n / 60 s, in whole ns.
constexpr std::uint64_t frame_time_ns(std::uint64_t frame) {
  return frame * 1'000'000'000 / frames_per_second;
}

// A run of the program as the frontend drove it: the language it started in, the key bytes
// that reached the PC with the frame at whose start each came, and how many frames have passed.
// The game is a function of these alone, so a save state holds this history, and loading one
// in any process replays it. Beside it a state has room for a snapshot of the game, which
// only the process that took it can put back.
class Session {
 public:
  // Room for eight hours of a key change every 100 ms, and a bit more.
  static constexpr std::size_t capacity = 320'000;
  // Frame numbers are stored in 24 bits: 77 hours.
  static constexpr std::uint32_t max_frames = (1u << 24) - 1;
  // A state: a header, four bytes a key byte, then the room for a snapshot.
  static constexpr std::size_t header_size = 64;
  static constexpr std::size_t snapshot_at = header_size + 4 * capacity;
  static constexpr std::size_t snapshot_room = 32 * 1024;
  static constexpr std::size_t state_size = snapshot_at + snapshot_room;
  // The states of the core's first version held the keys alone, after a header of 32 bytes.
  static constexpr std::size_t first_state_size = 32 + 4 * capacity;

  struct Key {
    std::uint32_t frame;
    std::uint8_t byte;
  };

  Session();
  explicit Session(std::uint8_t language);

  std::uint8_t language() const { return language_; }
  std::uint32_t frames() const { return frames_; }
  std::size_t size() const { return keys_.size(); }
  Key key(std::size_t index) const {
    return {keys_[index] >> 8, static_cast<std::uint8_t>(keys_[index] & 0xFF)};
  }

  // A byte that came at the start of the current frame. False when there is no room left, or
  // the session has outlasted the frame count: it is then no longer whole, and saves fail.
  bool add_key(std::uint8_t byte);
  // The current frame is over.
  void end_frame();
  // Whether every byte since the start is in the history.
  bool whole() const { return whole_; }
  // What the game holds once the session's bytes have all reached it. A session read from a
  // state works it out at the first ask, unless it is told.
  keys::KeySet held() const;
  std::uint8_t held_bits() const {
    held();
    return held_;
  }
  void know_held(std::uint8_t bits);

  // Where a state keeps its snapshot.
  static std::span<std::uint8_t> snapshot_room_of(std::span<std::uint8_t> state) {
    return state.subspan(snapshot_at, snapshot_room);
  }
  // Writes the state into exactly state_size bytes, around a snapshot of snapshot_bytes that
  // is already in its room (0: none); false when the session is not whole.
  bool write(std::span<std::uint8_t> out, std::size_t snapshot_bytes = 0) const;

  // Why a state is refused.
  enum class Fault { none, wrong_size, not_a_state, other_version, damaged, inconsistent };
  // Reads a state of this version or of the first into `session`, which it changes even when
  // it refuses the state: read into a session of your own, and take it once it is read. The
  // snapshot is the part of `in` that holds one; empty when there is none.
  static Fault read(std::span<const std::uint8_t> in, Session& session,
                    std::span<const std::uint8_t>& snapshot);
  static Fault read(std::span<const std::uint8_t> in, Session& session);
  static const char* describe(Fault fault);

  // The checksum that a state of this version carries: of its header (the checksum itself
  // left out), its keys and its snapshot.
  static std::uint64_t checksum(std::span<const std::uint8_t> state);

 private:
  static Fault read_first(std::span<const std::uint8_t> in, Session& session);
  // Takes `count` keys of four bytes each, if they could be the keys of a session of `frames`.
  bool take_keys(const std::uint8_t* entries, std::uint32_t count, std::uint32_t frames);

  std::uint8_t language_ = 0;
  std::uint32_t frames_ = 0;
  bool whole_ = true;
  mutable std::uint8_t held_ = 0;  // a bit for each key, by keys::index_of()
  mutable bool held_known_ = true;
  std::vector<std::uint32_t> keys_;  // frame << 8 | byte
};

}  // namespace vortelan::libretro
