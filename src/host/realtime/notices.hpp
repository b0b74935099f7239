#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vortelan::realtime {

// What the host tells the player for a while (a screenshot saved), on a monotonic clock in ns:
// one notice at a time, the newest in place of any before it, for its time.
class Notices {
 public:
  static constexpr std::int64_t shown_ns = 2'000'000'000;

  void post(std::string text, std::int64_t now_ns) {
    text_ = std::move(text);
    until_ns_ = now_ns + shown_ns;
  }
  // The notice showing at the time; nothing when none is.
  const std::string* showing(std::int64_t now_ns) const {
    return now_ns < until_ns_ ? &text_ : nullptr;
  }
  // How long until the notice showing at the time goes.
  std::optional<std::uint64_t> gone_in(std::int64_t now_ns) const {
    if (now_ns >= until_ns_) return std::nullopt;
    return static_cast<std::uint64_t>(until_ns_ - now_ns);
  }

 private:
  std::string text_;
  std::int64_t until_ns_ = INT64_MIN;
};

// The window's title: the program's name, with the game standing or the notice showing.
std::string title_for(bool standing, const std::string* notice);

}  // namespace vortelan::realtime
