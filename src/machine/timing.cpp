#include "machine/timing.hpp"

#include "machine/pc.hpp"
#include "machine/static_data.hpp"

namespace vortelan {

namespace {

constexpr std::uint16_t tick_count_low = 0x6C;
constexpr std::uint16_t tick_count_high = 0x6E;

struct Clock {
  std::uint32_t start = 0;     // the reading at start-up, days included
  std::uint32_t previous = 0;  // the last raw reading of the day
  std::uint32_t days = 0;      // ms added for each midnight passed
};

VORTELAN_STATIC_DATA Clock clock;

// The tick count is two words that the timer interrupt may change between the two reads, so
// it is read again until the low word is the same before and after the high word.
std::uint32_t read_tick_count() {
  std::uint16_t low;
  std::uint16_t high;
  do {
    low = pc().bios_data_word(tick_count_low);
    high = pc().bios_data_word(tick_count_high);
  } while (low != pc().bios_data_word(tick_count_low));
  return (static_cast<std::uint32_t>(high) << 16) | low;
}

// The time of day in ms, with a day added for each midnight seen since the program started.
std::uint32_t time_since_midnights() {
  const std::uint32_t now = ticks_to_ms(read_tick_count());
  if (now < clock.previous) clock.days += ms_per_day;
  clock.previous = now;
  return now + clock.days;
}

std::uint32_t dos_time_ms(const DosTime& t) {
  return ((t.hours * 60u + t.minutes) * 60u + t.seconds) * 1000u + t.hundredths * 10u;
}

}  // namespace

std::uint32_t ticks_to_ms(std::uint32_t ticks) {
  const std::uint32_t ms = 55 * ticks;
  return ms - ms / 738;
}

void start_clock() {
  clock = Clock{};
  clock.start = time_since_midnights();
}

std::uint32_t clock_ms() {
  return time_since_midnights() - clock.start;
}

void pause_ms(std::uint16_t n) {
  if (n == 0) return;
  DosTime reading = pc().dos_time_of_day();
  const std::uint32_t start = dos_time_ms(reading);
  for (;;) {
    // A reading like the one before cannot end the pause.
    const DosTime next = pc().dos_time_of_day_after(reading);
    std::uint32_t now = dos_time_ms(next);
    if (now < start) now += ms_per_day;
    // The DOS clock moves in whole ticks of 5 or 6 hundredths: a pause may end up to half a
    // tick early, so that it ends at the tick nearest to the time asked for.
    const std::uint32_t advance = (next.hundredths + 100u - reading.hundredths) % 100u;
    const std::uint32_t allowance = (advance >= 2 && advance <= 10) ? 5 * advance : 0;
    if (now + allowance >= start + n) return;
    reading = next;
  }
}

}  // namespace vortelan
