#include "host/web/web_pc.hpp"

#include <emscripten.h>

#include <algorithm>

#include "host/picture/screen_pixels.hpp"

// The page's side of the host: Module.host, set up by the page's script before the module
// starts. Times are in ms, as doubles: exact to well below a microsecond for any run a page
// could last.
EM_JS(void, vortelan_host_present, (const std::uint8_t* rgba), { Module.host.present(rgba); });
EM_JS(void, vortelan_host_speaker, (double time_ms, int divisor),
      { Module.host.speaker(time_ms, divisor); });
EM_JS(void, vortelan_host_exiting, (int code), { Module.host.exiting(code); });
// The one import through which the run is suspended: it resolves after delay_ms (never, for a
// negative delay) or as soon as the page has something for the game, whichever comes first.
EM_ASYNC_JS(void, vortelan_host_wait, (double delay_ms), { await Module.host.wait(delay_ms); });

namespace vortelan::web {

namespace {
constexpr double ns_per_ms = 1e6;
}  // namespace

void WebPc::arrive() {
  const std::uint64_t now = clock_.ns();
  set_time(now);
  // Every byte due by now arrives, as a scripted byte arrives at the first poll at or after
  // its time.
  while (const auto byte = keys_.take(now)) deliver_key_byte(*byte);
  if (take_screen_change()) screen_pending_ = true;
}

void WebPc::present() {
  if (!screen_pending_) return;
  screen_pending_ = false;
  picture::to_rgba(picture::screen_of(*this), rgba_);
  vortelan_host_present(rgba_);
}

void WebPc::wait(std::uint64_t next_tick_ns) {
  present();
  for (;;) {
    const std::uint64_t now = clock_.ns();
    const auto key_due = keys_.next_due();
    if (now >= next_tick_ns || (key_due && *key_due <= now)) return;
    // While the clock stands no tick comes and no byte falls due: only the page ends the wait.
    double delay_ms = -1;
    if (!clock_.paused()) {
      const std::uint64_t until = key_due ? std::min(next_tick_ns, *key_due) : next_tick_ns;
      delay_ms = static_cast<double>(until - now) / ns_per_ms;
    }
    vortelan_host_wait(delay_ms);
  }
}

void WebPc::speaker_changed(const model::SpeakerEvent& event) {
  vortelan_host_speaker(static_cast<double>(event.time_ns) / ns_per_ms,
                        static_cast<int>(event.divisor));
}

void WebPc::video_mode_changed(VideoMode) {
  screen_pending_ = true;
}

void WebPc::program_exiting(std::uint8_t code) {
  present();
  vortelan_host_exiting(code);
}

}  // namespace vortelan::web
