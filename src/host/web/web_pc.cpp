#include "host/web/web_pc.hpp"

#include <emscripten.h>

#include <algorithm>
#include <sstream>

#include "host/overlay/notices.hpp"
#include "host/web/page_storage.hpp"

// The page's side of the host: Module.host, set up by the page's script before the module
// starts. Times are in ms, as doubles: exact to well below a microsecond for any run a page
// could last.
EM_JS(void, vortelan_host_present, (const std::uint8_t* rgba), { Module.host.present(rgba); });
EM_JS(void, vortelan_host_speaker, (double time_ms, int divisor),
      { Module.host.speaker(time_ms, divisor); });
EM_JS(void, vortelan_host_exiting, (int code), { Module.host.exiting(code); });
EM_JS(void, vortelan_host_scores, (), { Module.host.scores(); });
// The day on the player's clock, as YEAR * 10000 + MONTH * 100 + DAY.
EM_JS(int, vortelan_host_today, (), {
  const now = new Date();
  return now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate();
});
// The one import through which the run is suspended: it resolves after delay_ms (never, for a
// negative delay) or as soon as the page has something for the game, whichever comes first.
EM_ASYNC_JS(void, vortelan_host_wait, (double delay_ms), { await Module.host.wait(delay_ms); });

namespace vortelan::web {

namespace {
constexpr double ns_per_ms = 1e6;
}  // namespace

bool WebPc::overlaid() const {
  return page_.standstill.holds(realtime::StandReason::paused) ||
         page_.notices.showing(page_ns()) != nullptr;
}

void WebPc::note_page_changes() {
  if (page_.repaint || overlaid() != overlay_shown_) screen_pending_ = true;
  page_.repaint = false;
}

void WebPc::arrive() {
  const std::uint64_t now = clock_.ns();
  set_time(now);
  // Every byte due by now arrives, as a scripted byte arrives at the first poll at or after
  // its time.
  while (const auto byte = keys_.take(now)) deliver_key_byte(*byte);
  if (take_screen_change()) screen_pending_ = true;
  note_page_changes();
}

void WebPc::present() {
  if (!screen_pending_) return;
  screen_pending_ = false;
  // The game's screen as it is, and over it what the page shows: the pause's word, a notice.
  picture::capture_screen(*this, shown_);
  if (page_.standstill.holds(realtime::StandReason::paused)) {
    overlay::draw_pause(shown_, page_.texts().paused);
  }
  if (const overlay::Notice* notice = page_.notices.showing(page_ns())) {
    overlay::draw_notice(shown_, *notice);
  }
  overlay_shown_ = overlaid();
  picture::to_rgba(shown_, rgba_);
  vortelan_host_present(rgba_);
}

void WebPc::wait(std::uint64_t next_tick_ns) {
  for (;;) {
    note_page_changes();
    present();
    const std::uint64_t now = clock_.ns();
    const auto key_due = keys_.next_due();
    if (now >= next_tick_ns || (key_due && *key_due <= now)) return;
    // While the clock stands no tick comes and no byte falls due: only the page, or the end of
    // a notice, ends the wait.
    double delay_ms = -1;
    if (!clock_.paused()) {
      const std::uint64_t until = key_due ? std::min(next_tick_ns, *key_due) : next_tick_ns;
      delay_ms = static_cast<double>(until - now) / ns_per_ms;
    }
    if (const auto gone = page_.notices.gone_in(page_ns())) {
      const double gone_ms = static_cast<double>(*gone) / ns_per_ms;
      delay_ms = delay_ms < 0 ? gone_ms : std::min(delay_ms, gone_ms);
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

void WebPc::game_finished(std::uint16_t mode, std::uint32_t score) {
  if (!page_.scores || mode > static_cast<std::uint16_t>(Cancer)) return;
  const int today = vortelan_host_today();
  const scores::Date date{today / 10000, today / 100 % 100, today % 100};
  std::ostringstream warnings;
  page_.scores->record(static_cast<GameMode>(mode), score, date, warnings);
  warn_on_console(warnings.str());
  vortelan_host_scores();
}

}  // namespace vortelan::web
