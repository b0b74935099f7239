#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/libretro/game_runner.hpp"
#include "host/libretro/save_memory.hpp"
#include "host/scores/best_scores.hpp"

namespace vortelan::libretro {

// The player's best scores, kept in the save memory that the frontend keeps as its save file.
//
// They are the player's, not the session's: a state loaded puts back the game but never the
// table, so a better game played before the load stays in it. A frontend runs frames that do
// not count (run-ahead runs a few ahead and loads back, rewind goes back), so a finished game
// is kept once the session has gone a second past it, unless a load takes the session back
// before it first; and a game played again the same after a rewind, to the same frame and
// score, is kept once.
class KeptScores {
 public:
  static constexpr std::uint32_t settle_frames = 60;
  // The player's day, asked only when a game is kept.
  using Today = scores::Date (*)();

  // For the frontend to read and fill: all zeros at first, no table yet.
  std::span<std::uint8_t> memory() { return memory_; }

  // Takes what the frontend has put into the save memory since the core last wrote it (at
  // the start, its save file): nothing when it is as the core left it. A table that cannot be
  // understood is kept aside in the memory's second half, and a new one started.
  std::optional<save_memory::Found> look(std::string& why);

  void finished(const GameRunner::FinishedGame& game) { pending_.push_back(game); }
  // The session has reached `frames`: the games it has gone a second past are kept.
  void at(std::uint32_t frames, Today today);
  // The session is back at `frames` (a state was loaded): the games at or after it were
  // never played.
  void went_back(std::uint32_t frames);
  // The program ended: nothing comes after its games.
  void keep_all(Today today);
  // A new session (a reset): its games are all new ones.
  void new_session();

  const scores::BestScores& table() const { return table_; }

 private:
  void keep(const GameRunner::FinishedGame& game, Today today);
  void write();
  std::span<std::uint8_t, save_memory::table_size> table_half() {
    return std::span(memory_).first<save_memory::table_size>();
  }

  std::array<std::uint8_t, save_memory::size> memory_{};
  std::array<std::uint8_t, save_memory::table_size> written_{};  // the table half, as last left
  scores::BestScores table_;
  std::vector<GameRunner::FinishedGame> pending_;
  std::vector<GameRunner::FinishedGame> kept_;  // of this session
};

}  // namespace vortelan::libretro
