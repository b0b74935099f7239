/*
 * Sounds a tone by loading a timer divisor and opening the speaker gate, whose two low bits also
 * tell whether a tone is already on, so no state is kept here.
 */
#include "machine/speaker.hpp"

#include "machine/pc.hpp"

namespace vortelan {

namespace {
constexpr std::uint16_t timer_channel_2_port = 0x42;
constexpr std::uint16_t timer_mode_port = 0x43;
constexpr std::uint16_t speaker_gate_port = 0x61;
constexpr std::uint8_t gate_and_data_bits = 0x03;
// Channel 2, low byte then high byte, square wave.
constexpr std::uint8_t square_wave_mode = 0xB6;
}  // namespace

void speaker_on(std::uint16_t frequency) {
  if (frequency <= 18) return;  // the divisor would not fit the counter's 16 bits
  // 440 Hz gives 2711, or 0x0A97, sent as 0x97 and then 0x0A.
  const std::uint16_t divisor = static_cast<std::uint16_t>(timer_clock_hz / frequency);
  const std::uint8_t gate = pc().port_in(speaker_gate_port);
  // Writing the mode again would restart the channel and break a sounding tone.
  if ((gate & gate_and_data_bits) == 0) {
    pc().port_out(speaker_gate_port, gate | gate_and_data_bits);
    pc().port_out(timer_mode_port, square_wave_mode);
  }
  pc().port_out(timer_channel_2_port, static_cast<std::uint8_t>(divisor & 0xFF));
  pc().port_out(timer_channel_2_port, static_cast<std::uint8_t>(divisor >> 8));
}

void speaker_off() {
  const std::uint8_t gate = pc().port_in(speaker_gate_port);
  pc().port_out(speaker_gate_port, gate & ~gate_and_data_bits);
}

}  // namespace vortelan
