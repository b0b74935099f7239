/*
 * Holds finished games back until enough frames have passed, then enters them in the best scores
 * and the save memory. While a game waits in pending_, going back can still drop it. written_
 * mirrors the memory as last read or written, so look() can tell when it was changed elsewhere.
 */
#include "host/libretro/kept_scores.hpp"

#include <algorithm>
#include <cstring>

namespace vortelan::libretro {

std::optional<save_memory::Found> KeptScores::look(std::string& why) {
  if (std::memcmp(memory_.data(), written_.data(), written_.size()) == 0) return std::nullopt;
  scores::BestScores found;
  const save_memory::Found what = save_memory::read(table_half(), found, why);
  switch (what) {
    case save_memory::Found::nothing:
    case save_memory::Found::table:
      table_ = found;
      std::copy_n(memory_.begin(), written_.size(), written_.begin());
      break;
    case save_memory::Found::damaged:
      // The damaged bytes are copied aside before write() stores an empty table.
      std::copy_n(memory_.begin(), save_memory::table_size,
                  memory_.begin() + save_memory::table_size);
      table_ = {};
      write();
      break;
  }
  return what;
}

void KeptScores::at(std::uint32_t frames, Today today) {
  const auto settled = [frames](const GameRunner::FinishedGame& game) {
    return game.frame + settle_frames <= frames;
  };
  for (const GameRunner::FinishedGame& game : pending_) {
    if (settled(game)) keep(game, today);
  }
  std::erase_if(pending_, settled);
}

void KeptScores::went_back(std::uint32_t frames) {
  // Going back to frame 100 leaves a game of frame 99 waiting but drops one of frame 100, which
  // will run again.
  std::erase_if(pending_,
                [frames](const GameRunner::FinishedGame& game) { return game.frame >= frames; });
}

void KeptScores::keep_all(Today today) {
  for (const GameRunner::FinishedGame& game : pending_) keep(game, today);
  pending_.clear();
}

void KeptScores::new_session() {
  pending_.clear();
  kept_.clear();
}

void KeptScores::keep(const GameRunner::FinishedGame& game, Today today) {
  const auto same = [&](const GameRunner::FinishedGame& k) {
    return k.frame == game.frame && k.mode == game.mode && k.score == game.score;
  };
  // kept_ survives went_back(), so a game replayed to the same frame, mode and score is not
  // entered twice.
  if (std::any_of(kept_.begin(), kept_.end(), same)) return;
  kept_.push_back(game);
  if (table_.add(game.mode, game.score, today()) != 0) write();
}

void KeptScores::write() {
  save_memory::write(table_, table_half());
  std::copy_n(memory_.begin(), written_.size(), written_.begin());
}

}  // namespace vortelan::libretro
