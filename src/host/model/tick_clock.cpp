#include "host/model/tick_clock.hpp"

#include <limits>
#include <numeric>

#include "host/model/mul_div.hpp"

namespace vortelan::model {

namespace {
constexpr std::uint64_t tick_cycles = 65536;
// A tick lasts 65536 / 1,193,180 s: in lowest terms, tick_ns_num / tick_ns_den ns, small
// enough for mul_div either way round.
constexpr std::uint64_t tick_ns_gcd = std::gcd(tick_cycles * ns_per_second, timer_hz);
constexpr std::uint64_t tick_ns_num = tick_cycles * ns_per_second / tick_ns_gcd;
constexpr std::uint64_t tick_ns_den = timer_hz / tick_ns_gcd;
static_assert(tick_ns_den - 1 <= std::numeric_limits<std::uint64_t>::max() / tick_ns_num);
static_assert(tick_ns_num - 1 <= std::numeric_limits<std::uint64_t>::max() / tick_ns_den);
}  // namespace

std::uint64_t tick_time_ns(std::uint64_t tick) {
  return mul_div(tick, tick_ns_num, tick_ns_den);
}

std::uint64_t ticks_elapsed(std::uint64_t time_ns) {
  // The largest k with tick_time_ns(k) <= time_ns. floor(time_ns / tick length) is one, and
  // since a tick is longer than a nanosecond, the next tick may still round down onto
  // time_ns, but never the one after it.
  const std::uint64_t k = mul_div(time_ns, tick_ns_den, tick_ns_num);
  return tick_time_ns(k + 1) <= time_ns ? k + 1 : k;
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
