#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/game_state.hpp"
#include "host/libretro/fiber.hpp"
#include "host/libretro/frame_pc.hpp"
#include "host/libretro/session.hpp"

namespace vortelan::libretro {

// Runs the game on a stack of its own, one frame at a time, in the frontend's thread. The
// game's loops block, so they keep their own stack: the frontend's call switches to it, and
// the game switches back when it reaches the end of the frame. Only one of them runs at a
// time, in one thread, so nothing they share needs a lock.
//
// The session (the language and every key byte with its frame) is recorded as the frames go.
// A restart starts the program afresh and replays a session up to its last frame at
// simulation speed: only the frames that bring keys stop the replay, since between them the
// game sees nothing but the clock, which a replay moves as a frame would.
//
// Between frames the game waits at a frame's start, and a snapshot takes it there whole: its
// stack, the program's static data, the modelled PC and the sound of the last frame. Putting a
// snapshot back goes on from that moment at once, however long the session was; it holds
// addresses of this runner and this process, so anywhere else a restart replays the session.
class GameRunner final : private FramePc::Driver {
 public:
  GameRunner();
  ~GameRunner();
  GameRunner(const GameRunner&) = delete;
  GameRunner& operator=(const GameRunner&) = delete;

  // Starts the program afresh and replays the session; the next frame is its frames(). The
  // runner takes the session, and leaves in its place the one it had (and its room).
  void restart(Session&& session);
  // One frame, with the key bytes that came at its start.
  void run_frame(std::span<const std::uint8_t> bytes);

  // Whether the program has ended, and whether it did so in the last frame or restart.
  bool exited() const { return exited_; }
  const Session& session() const { return session_; }
  // The PC as the last frame left it, and the speaker's changes since they were last taken.
  model::ModelPc& pc() { return *pc_; }
  std::vector<model::SpeakerEvent> take_speaker_events();

  // A game the player finished: in a frame the frontend ran, never in a replay of frames that
  // had run before.
  struct FinishedGame {
    std::uint32_t frame;
    GameMode mode;
    std::uint32_t score;
  };
  // The games finished since they were last taken.
  std::vector<FinishedGame> take_finished_games();

  // Writes a snapshot of the game as it waits now; its size, or 0 when there is none to take
  // (it does not fit, or a sanitizer keeps the game's locals off its stack).
  std::size_t write_snapshot(std::span<std::uint8_t> out) const;
  // Goes on from a snapshot of this runner, taken when the session was as given, as restart()
  // takes the session; false, with nothing changed, for a snapshot of another runner or process.
  bool restore(Session&& session, std::span<const std::uint8_t> snapshot);

  // What a snapshot carries of the runner that took it.
  struct Token {
    std::uint64_t copy;    // of the core in the process
    std::uint64_t runner;  // of the runners of that copy
    friend bool operator==(const Token&, const Token&) = default;
  };

 private:
  static void game_main(void* self);
  void run_once();
  bool at_boundary(FramePc& pc) override;
  void game_finished(std::uint16_t mode, std::uint32_t score) override;
  bool hand_over();

  // Set by the frontend's side while the game is suspended.
  Session session_;
  std::uint32_t replay_to_ = 0;
  bool restart_ = false;
  bool quit_ = false;
  bool started_ = false;

  // Set by the game's side while it runs.
  std::optional<FramePc> pc_;
  std::uint32_t boundary_frame_ = 0;  // the frame at whose start the game stops next
  std::size_t next_key_ = 0;          // in session_, while replaying
  bool exited_ = false;

  // What the speaker did from the last frame's start on (those before folded into the last of
  // them), for a snapshot's sound to go on as a replay's would.
  std::vector<model::SpeakerEvent> recent_events_;
  std::vector<FinishedGame> finished_;

  const Token token_;  // this runner's, in its snapshots
  Fiber fiber_;
};

}  // namespace vortelan::libretro
