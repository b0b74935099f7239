#include "host/model/tick_clock.hpp"

namespace vortelan::model {

namespace {
__extension__ typedef unsigned __int128 u128;
constexpr std::uint64_t tick_cycles = 65536;
}  // namespace

std::uint64_t tick_time_ns(std::uint64_t tick) {
  return static_cast<std::uint64_t>(u128{tick} * tick_cycles * ns_per_second / timer_hz);
}

std::uint64_t ticks_elapsed(std::uint64_t time_ns) {
  // The largest k with tick_time_ns(k) <= time_ns.
  const u128 k = (u128{time_ns} + 1) * timer_hz;
  const u128 per_tick = u128{tick_cycles} * ns_per_second;
  return static_cast<std::uint64_t>((k + per_tick - 1) / per_tick - 1);
}

DosTime dos_time_of_day(std::uint32_t bios_count) {
  const std::uint64_t hundredths = std::uint64_t{bios_count} * tick_cycles * 100 / timer_hz;
  DosTime t;
  t.hundredths = static_cast<std::uint8_t>(hundredths % 100);
  const std::uint64_t seconds = hundredths / 100;
  t.seconds = static_cast<std::uint8_t>(seconds % 60);
  t.minutes = static_cast<std::uint8_t>(seconds / 60 % 60);
  t.hours = static_cast<std::uint8_t>(seconds / 3600);
  return t;
}

}  // namespace vortelan::model
