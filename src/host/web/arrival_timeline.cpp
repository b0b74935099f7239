/*
 * Maps game-time stamps to the rendered sample line through one signed offset. place() works out
 * the offset that suits this arrival, then keeps or replaces the old one by run, previous divisor
 * and render point.
 */
#include "host/web/arrival_timeline.hpp"

#include <algorithm>

namespace vortelan::web {

namespace {
constexpr std::uint64_t ns_per_second = 1'000'000'000;
constexpr std::uint64_t jitter_ns = 3'000'000;
constexpr std::uint64_t least_margin_ns = 8'000'000;
}  // namespace

ArrivalTimeline::ArrivalTimeline(std::uint32_t sample_rate, std::uint64_t margin_ns)
    : sample_rate_(sample_rate), margin_ns_(static_cast<std::int64_t>(margin_ns)) {}

std::uint64_t ArrivalTimeline::margin_for_burst(std::uint64_t burst_ns) {
  return std::max(least_margin_ns, burst_ns + jitter_ns);
}

std::uint64_t ArrivalTimeline::place(std::uint32_t run, std::uint64_t game_ns,
                                     std::uint32_t divisor, std::uint64_t rendered) {
  const auto now = static_cast<std::int64_t>(rendered * ns_per_second / sample_rate_);
  const auto t = static_cast<std::int64_t>(game_ns);
  const bool young = rendered < sample_rate_ / 2;
  // With a 10 ms margin, a change stamped 600 ms that arrives at render point 620 ms wants an
  // offset of 30 ms.
  const std::int64_t fitting = now + (young ? margin_ns_ * 3 / 2 : margin_ns_) - t;
  if (!timed_ || run != run_) {
    timed_ = true;
    run_ = run;
    offset_ns_ = fitting;
  } else if (divisor_ == 0 && divisor != 0) {
    const auto slack = static_cast<std::int64_t>(slack_ns);
    if (fitting > offset_ns_ || offset_ns_ - fitting > slack) offset_ns_ = fitting;
  } else if (t + offset_ns_ < now) {
    offset_ns_ = fitting;
  }
  divisor_ = divisor;
  const std::int64_t at = t + offset_ns_;
  // Kept across runs, so a new run cannot land before the old one's last change.
  last_ns_ = std::max(last_ns_, at < 0 ? std::uint64_t{0} : static_cast<std::uint64_t>(at));
  return last_ns_;
}

}  // namespace vortelan::web
