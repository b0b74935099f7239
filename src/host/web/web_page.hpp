#pragma once

#include <emscripten.h>

#include <cstdint>
#include <optional>

#include "game/texts.hpp"
#include "host/model/model_pc.hpp"
#include "host/overlay/host_texts.hpp"
#include "host/overlay/notices.hpp"
#include "host/realtime/run_clock.hpp"
#include "host/realtime/standstill.hpp"
#include "host/scores/stored_scores.hpp"
#include "host/web/key_queue.hpp"

namespace vortelan::web {

// The page's clock, which its events are stamped on too (performance.now()).
inline std::int64_t page_ns() {
  return static_cast<std::int64_t>(emscripten_get_now() * 1e6);
}

// One page, one run at a time: what the page's calls and the modelled PC share. The page is
// single-threaded, and calls in only while the run is suspended.
struct Page {
  KeyQueue keys;
  // A run started again starts on a clock of its own.
  std::optional<realtime::RunClock> clock;
  // Why the game stands still, whether or not a run is on.
  realtime::Standstill standstill;
  // What the page tells for a while over the picture, on the page's clock.
  overlay::Notices notices;
  // The pause's word or a notice came or went: the picture is to be drawn again.
  bool repaint = false;
  Language language = Language::Slovenian;
  // The player's best scores in the page's storage, once the page has loaded them.
  std::optional<scores::StoredScores> scores;
  // The PC of the run going on, if one is.
  const model::ModelPc* pc = nullptr;

  const overlay::HostTexts& texts() const { return overlay::host_texts(language); }
};

}  // namespace vortelan::web
