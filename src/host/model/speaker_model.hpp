#pragma once

#include <cstdint>

namespace vortelan::model {

// A change of what the speaker plays: a square wave of 1,193,180 / divisor Hz, or silence.
struct SpeakerEvent {
  std::uint64_t time_ns = 0;
  std::uint32_t divisor = 0;  // 0: off; a loaded count of 0 counts 65536
  friend constexpr bool operator==(const SpeakerEvent&, const SpeakerEvent&) = default;
};

// Timer channel 2 and the speaker gate, as far as port writes drive them. The speaker sounds
// while both gate bits of port 0x61 are set and the channel holds a full count; writing the
// mode byte stops the channel until the next count is complete.
class SpeakerModel {
 public:
  // Whether the write changed what the speaker plays; if so, event() says how.
  bool port_out(std::uint16_t port, std::uint8_t value);
  std::uint8_t gate() const { return gate_; }
  std::uint32_t divisor() const { return sounding_; }

 private:
  bool update();

  std::uint8_t gate_ = 0;
  bool count_loaded_ = false;
  bool expect_high_byte_ = false;
  std::uint16_t count_ = 0;
  std::uint8_t low_byte_ = 0;
  std::uint32_t sounding_ = 0;
};

}  // namespace vortelan::model
