// The entry points that the page calls: the run, the keys from the page's inputs, the clock
// that stands still while the page says so, the notices over the picture and the best scores.
// The page is single-threaded: these are called between the game's waits, while its run is
// suspended.
#include <emscripten.h>

#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "draw/glyph_table.hpp"
#include "game/texts.hpp"
#include "host/model/tick_clock.hpp"
#include "host/picture/screen_pixels.hpp"
#include "host/web/page_storage.hpp"
#include "host/web/standard_pad.hpp"
#include "host/web/web_page.hpp"
#include "host/web/web_pc.hpp"

namespace {

using vortelan::realtime::RunClock;
using vortelan::realtime::StandReason;
using vortelan::web::KeyQueue;
using vortelan::web::page_ns;

constexpr double ns_per_ms = 1e6;

vortelan::web::Page page;
vortelan::web::PageStorage storage;

std::uint64_t clock_ns() {
  return page.clock ? page.clock->ns() : 0;
}

// The time of an event age_ms before now, on the run's clock.
std::uint64_t event_ns(double age_ms) {
  const std::uint64_t now = clock_ns();
  const auto age = age_ms > 0 ? static_cast<std::uint64_t>(std::llround(age_ms * ns_per_ms)) : 0;
  return age < now ? now - age : 0;
}

// The game's key of a number from the page, as index_of() numbers them.
std::optional<KeyQueue::GameKey> game_key(int key) {
  if (key < 0 || key >= static_cast<int>(vortelan::keys::game_key_count)) return std::nullopt;
  return vortelan::keys::game_keys[static_cast<std::size_t>(key)].key;
}

// The bytes a key call made, packed for the page: the first in the lowest byte, none as 0.
std::uint32_t made() {
  std::uint32_t packed = 0;
  int shift = 0;
  for (const std::uint8_t byte : page.keys.made()) {
    if (shift < 32) packed |= std::uint32_t{byte} << shift;
    shift += 8;
  }
  return packed;
}

}  // namespace

extern "C" {

// Runs the program from its start to its end on a fresh PC whose BIOS tick count at the start
// is the one of the time of day given (ms since midnight), with the game's texts in the
// language of the code given ("sl" or "en"). Gives the exit code, -1 for a run that did not end
// by exiting, or -2 for a code that names no language. The page calls it with ccall's async
// option: the run is suspended whenever the game waits.
EMSCRIPTEN_KEEPALIVE int vortelan_run(double time_of_day_ms, const char* language_code) {
  vortelan::Language language{};
  if (!vortelan::language_from_code(language_code, language)) return -2;
  vortelan::select_language(language);
  page.language = language;
  namespace model = vortelan::model;
  const auto day_ns = static_cast<std::uint64_t>(std::max(0.0, time_of_day_ms) * ns_per_ms);
  const auto start_tick =
      static_cast<std::uint32_t>(model::ticks_elapsed(day_ns) % model::ticks_per_day);
  page.keys.start_run();
  page.clock.emplace(page_ns);
  page.clock->start();
  // A page hidden from the start stands still from the start.
  if (page.standstill.standing()) page.clock->pause();
  const auto pc = std::make_unique<vortelan::web::WebPc>(start_tick, page);
  // The run's PC, for as long as the run goes on, however it ends.
  struct Running {
    explicit Running(const model::ModelPc* pc) { page.pc = pc; }
    ~Running() { page.pc = nullptr; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
  } running(pc.get());
  const model::RunResult result = pc->run();
  return result.exited ? result.code : -1;
}

// A key (numbered as in the keys' table: 0 Space, 1 Esc, 2 the 1 key, 3 the 2 key) taken hold
// of by a control of a device, age_ms ago: the keyboard is device -1, a pad its index. Each
// gives the bytes it made, packed; the game is to be woken when there are any.
EMSCRIPTEN_KEEPALIVE std::uint32_t vortelan_key_down(int device, int control, int key, int repeat,
                                                     double age_ms) {
  const auto game = game_key(key);
  // Standing, the game takes no key: what the keys held was let go as it stopped.
  if (!game || page.standstill.standing()) return 0;
  page.keys.press(device, control, *game, repeat != 0, event_ns(age_ms));
  return made();
}

EMSCRIPTEN_KEEPALIVE std::uint32_t vortelan_key_up(int device, int control, double age_ms) {
  page.keys.release(device, control, event_ns(age_ms));
  return made();
}

// Everything a device held is let go: a pad that went.
EMSCRIPTEN_KEEPALIVE std::uint32_t vortelan_device_gone(int device) {
  page.keys.release_device(device, clock_ns());
  return made();
}

// Everything is let go: the page lost the focus, or was hidden.
EMSCRIPTEN_KEEPALIVE std::uint32_t vortelan_let_go() {
  page.keys.release_all(clock_ns());
  return made();
}

EMSCRIPTEN_KEEPALIVE int vortelan_key_is_down(int key) {
  const auto game = game_key(key);
  return game && page.keys.down(*game) ? 1 : 0;
}

// While the sound starts, the keys wait for it.
EMSCRIPTEN_KEEPALIVE void vortelan_hold_keys() {
  page.keys.hold_back(clock_ns());
}
EMSCRIPTEN_KEEPALIVE void vortelan_let_keys_through() {
  page.keys.let_through(clock_ns());
}

// A reason for the game to stand still holds or not, numbered as StandReason numbers them
// (pause.js names them): 0 the page is away, as a window is, hidden in another tab or on a
// locked phone; 2 the player paused the game. While any holds, the run's clock stands; it goes
// on from where it stood, and the game never sees that it stood. Gives whether that changed
// whether the game stands.
static_assert(static_cast<int>(StandReason::away) == 0 &&
              static_cast<int>(StandReason::paused) == 2);
EMSCRIPTEN_KEEPALIVE int vortelan_stand(int reason, int holds) {
  if (reason != static_cast<int>(StandReason::away) &&
      reason != static_cast<int>(StandReason::paused)) {
    return 0;
  }
  const auto why = static_cast<StandReason>(reason);
  if (why == StandReason::paused && page.standstill.holds(why) != (holds != 0)) page.repaint = true;
  if (!page.standstill.set(why, holds != 0)) return 0;
  if (page.clock) {
    if (page.standstill.standing()) {
      page.clock->pause();
    } else {
      page.clock->resume();
    }
  }
  return 1;
}
EMSCRIPTEN_KEEPALIVE int vortelan_paused() {
  return page.standstill.holds(StandReason::paused) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int vortelan_standing() {
  return page.standstill.standing() ? 1 : 0;
}

// How many key bytes are on their way to the game.
EMSCRIPTEN_KEEPALIVE int vortelan_keys_waiting() {
  return static_cast<int>(page.keys.waiting());
}

// The page's names of the game's keys: the KeyboardEvent.code of key (null past the last),
// and the key that a Standard Gamepad's button holds (-1 for none).
EMSCRIPTEN_KEEPALIVE const char* vortelan_key_code(int key) {
  if (!game_key(key)) return nullptr;
  // The table's names are string literals, and so end in a NUL.
  return vortelan::keys::game_keys[static_cast<std::size_t>(key)].web_code.data();
}
EMSCRIPTEN_KEEPALIVE int vortelan_pad_key(int button) {
  const auto control = vortelan::web::standard_pad_control(button);
  const auto key = control ? vortelan::keys::pad_key(*control) : std::nullopt;
  return key ? static_cast<int>(*key) : -1;
}

// The game's screen as it is, without what the page shows over it, as RGBA: for a screenshot.
// Null when no run is on.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vortelan_game_screen() {
  static std::uint8_t rgba[vortelan::picture::pixel_count * 4];
  if (page.pc == nullptr) return nullptr;
  vortelan::picture::to_rgba(vortelan::picture::screen_of(*page.pc), rgba);
  return rgba;
}

// The game's font, for reading the screen's texts back from the canvas.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vortelan_glyph_table() {
  return vortelan::glyph_table;
}

// What the page tells over the picture for a while, in the game's language: what the page
// changed (kind), with its value or the name given.
enum class NoticeKind : int {
  screenshot = 0,  // saved, under the name
  volume = 1,      // to the value, 0 to 100
  fullscreen = 2,  // on (1) or off
  pixels = 3,      // square (1) or 4:3
  pad = 4,         // connected (1) or gone
  key_in_use = 5,  // the key named plays another of the game's keys
  page_key = 6,    // the key named is the page's own
  default_keys = 7,
};
EMSCRIPTEN_KEEPALIVE void vortelan_notice(int kind, int value, const char* name) {
  const vortelan::overlay::HostTexts& texts = page.texts();
  vortelan::overlay::Notice notice;
  switch (static_cast<NoticeKind>(kind)) {
    case NoticeKind::screenshot:
      notice.lines = {texts.screenshot_saved, name};
      break;
    case NoticeKind::volume:
      notice.lines = {std::string(texts.volume) + " " + std::to_string(value)};
      break;
    case NoticeKind::fullscreen:
      notice.lines = {value != 0 ? texts.in_full_screen : texts.in_a_window};
      break;
    case NoticeKind::pixels:
      notice.lines = {std::string(texts.pixels) + ": " +
                      (value != 0 ? texts.square : texts.four_by_three)};
      break;
    case NoticeKind::pad:
      notice.lines = {value != 0 ? texts.pad_connected : texts.pad_gone};
      break;
    case NoticeKind::key_in_use:
      notice.lines = {std::string(name) + texts.key_in_use};
      break;
    case NoticeKind::page_key:
      notice.lines = {std::string(name) + texts.key_is_windows};
      break;
    case NoticeKind::default_keys:
      notice.lines = {texts.default_keys_back};
      break;
    default:
      return;
  }
  page.notices.post(std::move(notice), page_ns());
  page.repaint = true;
}

// The best scores in the page's storage, loaded once before the first run: a damaged table is
// set aside under a new name with one warning, and a new one started.
EMSCRIPTEN_KEEPALIVE void vortelan_load_scores() {
  std::ostringstream warnings;
  page.scores.emplace(vortelan::scores::StoredScores::load(storage, warnings));
  vortelan::web::warn_on_console(warnings.str());
}
// Whether the page keeps the best scores; how many it has of a mode (0 normal, 1 cancer), and
// the score and the day (YEAR * 10000 + MONTH * 100 + DAY) of each, the best first.
EMSCRIPTEN_KEEPALIVE int vortelan_scores_kept() {
  return page.scores && page.scores->keeping() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int vortelan_scores_count(int mode) {
  if (!page.scores || mode < 0 || mode > 1) return 0;
  return static_cast<int>(page.scores->table().of(static_cast<vortelan::GameMode>(mode)).size());
}
EMSCRIPTEN_KEEPALIVE double vortelan_score(int mode, int place) {
  if (place < 0 || place >= vortelan_scores_count(mode)) return -1;
  return page.scores->table()
      .of(static_cast<vortelan::GameMode>(mode))[static_cast<std::size_t>(place)]
      .score;
}
EMSCRIPTEN_KEEPALIVE int vortelan_score_day(int mode, int place) {
  if (place < 0 || place >= vortelan_scores_count(mode)) return 0;
  const auto& date = page.scores->table()
                         .of(static_cast<vortelan::GameMode>(mode))[static_cast<std::size_t>(place)]
                         .date;
  return date.year * 10000 + date.month * 100 + date.day;
}
}
