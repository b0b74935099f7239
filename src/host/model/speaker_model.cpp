/*
 * Latches port writes into a gate and a 16-bit count, then reduces both to one divisor, so a
 * caller hears only of writes that alter the sound.
 */
#include "host/model/speaker_model.hpp"

namespace vortelan::model {

namespace {
constexpr std::uint16_t channel_2_port = 0x42;
constexpr std::uint16_t mode_port = 0x43;
constexpr std::uint16_t gate_port = 0x61;
constexpr std::uint8_t channel_field = 0xC0;
constexpr std::uint8_t channel_2_select = 0x80;
}  // namespace

bool SpeakerModel::port_out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case gate_port:
      gate_ = value;
      break;
    case mode_port:
      if ((value & channel_field) == channel_2_select) {
        // Only low-then-high access is modelled: it is the one the game uses.
        count_loaded_ = false;
        // Forgets a lone low byte; otherwise the next low byte would be taken as a high one.
        expect_high_byte_ = false;
      }
      break;
    case channel_2_port:
      if (expect_high_byte_) {
        // Low 0xA9, then high 0x04 give 0x04A9, or 1193: about 1000 Hz. Until the high byte comes,
        // the old count sounds on.
        count_ = static_cast<std::uint16_t>(low_byte_ | (value << 8));
        count_loaded_ = true;
      } else {
        low_byte_ = value;
      }
      expect_high_byte_ = !expect_high_byte_;
      break;
    default:
      return false;
  }
  return update();
}

bool SpeakerModel::update() {
  std::uint32_t now = 0;
  if ((gate_ & 3) == 3 && count_loaded_) now = count_ == 0 ? 65536u : count_;
  if (now == sounding_) return false;
  sounding_ = now;
  return true;
}

}  // namespace vortelan::model
