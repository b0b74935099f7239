#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/picture/screen_pixels.hpp"

namespace vortelan::overlay {

// What the host tells the player for a while: a line or two over the picture, in the game's
// language (code page 852), and what a window's title says with it, if anything.
struct Notice {
  std::vector<std::string> lines;
  std::string title;
};

// Notices on a monotonic clock in ns: one at a time, the newest in place of any before it, for
// its time.
class Notices {
 public:
  static constexpr std::int64_t shown_ns = 2'000'000'000;

  void post(Notice notice, std::int64_t now_ns) {
    notice_ = std::move(notice);
    until_ns_ = now_ns + shown_ns;
  }
  // The notice showing at the time; nothing when none is.
  const Notice* showing(std::int64_t now_ns) const {
    return now_ns < until_ns_ ? &notice_ : nullptr;
  }
  // How long until the notice showing at the time goes.
  std::optional<std::uint64_t> gone_in(std::int64_t now_ns) const {
    if (now_ns >= until_ns_) return std::nullopt;
    return static_cast<std::uint64_t>(until_ns_ - now_ns);
  }

 private:
  Notice notice_;
  std::int64_t until_ns_ = INT64_MIN;
};

// The notice's lines at the foot of the picture, centred on a black band.
void draw_notice(picture::IndexedScreen& picture, const Notice& notice);
// The pause's word in the middle of the picture, in a box.
void draw_pause(picture::IndexedScreen& picture, const std::string& word);

}  // namespace vortelan::overlay
