#include "host/web/web_pc.hpp"

#include <emscripten.h>

#include "host/picture/screen_pixels.hpp"

// The page's side of the host: Module.host, set up by the page's script before the module
// starts. Times are in ms from the start of the run, as doubles: exact to well below a
// microsecond for any run a page could last.
EM_JS(double, vortelan_host_now_ms, (), { return Module.host.now(); });
// The next key byte that is due by now, or -1.
EM_JS(int, vortelan_host_take_key, (), { return Module.host.takeKey(); });
EM_JS(void, vortelan_host_present, (const std::uint8_t* rgba), { Module.host.present(rgba); });
EM_JS(void, vortelan_host_speaker, (double time_ms, int divisor),
      { Module.host.speaker(time_ms, divisor); });
EM_JS(void, vortelan_host_exiting, (int code), { Module.host.exiting(code); });
// The one import through which the run is suspended: it resolves at the time given or when
// a key byte falls due, whichever comes first.
EM_ASYNC_JS(void, vortelan_host_wait, (double until_ms), { await Module.host.wait(until_ms); });

namespace vortelan::web {

namespace {

constexpr double ns_per_ms = 1e6;

std::uint64_t now_ns() {
  const double ms = vortelan_host_now_ms();
  return ms <= 0 ? 0 : static_cast<std::uint64_t>(ms * ns_per_ms);
}

}  // namespace

void WebPc::arrive() {
  set_time(now_ns());
  // Each byte is due at the time of its key event, so a press and its release keep their
  // spacing even when they reach the page together; every byte due by now arrives, as a
  // scripted byte arrives at the first poll at or after its time.
  for (int byte = vortelan_host_take_key(); byte >= 0; byte = vortelan_host_take_key()) {
    deliver_key_byte(static_cast<std::uint8_t>(byte));
  }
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
  vortelan_host_wait(static_cast<double>(next_tick_ns) / ns_per_ms);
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
