#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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
// The game is a function of these alone, so a save state is this history, and loading one
// replays it.
class Session {
 public:
  // Room for eight hours of a key change every 100 ms, and a bit more.
  static constexpr std::size_t capacity = 320'000;
  // Frame numbers are stored in 24 bits: 77 hours.
  static constexpr std::uint32_t max_frames = (1u << 24) - 1;
  // The size of every state: a header, then four bytes a key byte.
  static constexpr std::size_t header_size = 32;
  static constexpr std::size_t state_size = header_size + 4 * capacity;

  struct Key {
    std::uint32_t frame;
    std::uint8_t byte;
  };

  Session();
  explicit Session(std::uint8_t language);

  std::uint8_t language() const { return language_; }
  std::uint32_t frames() const { return frames_; }
  std::size_t size() const { return keys_.size(); }
  Key key(std::size_t index) const;

  // A byte that came at the start of the current frame. False when there is no room left, or
  // the session has outlasted the frame count: it is then no longer whole, and saves fail.
  bool add_key(std::uint8_t byte);
  // The current frame is over.
  void end_frame();
  // Whether every byte since the start is in the history.
  bool whole() const { return whole_; }

  // Writes the state into exactly state_size bytes; false when the session is not whole.
  bool write(std::span<std::uint8_t> out) const;

  // Why a state is refused.
  enum class Fault { none, wrong_size, not_a_state, other_version, damaged, inconsistent };
  // Reads a state: every field is checked before the session is taken, so a damaged or
  // foreign state leaves `session` as it was.
  static Fault read(std::span<const std::uint8_t> in, Session& session);
  static const char* describe(Fault fault);

 private:
  std::uint8_t language_ = 0;
  std::uint32_t frames_ = 0;
  bool whole_ = true;
  std::vector<std::uint32_t> keys_;  // frame << 8 | byte
  std::uint32_t keys_crc_;           // of keys_ as stored
};

}  // namespace vortelan::libretro
