#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "host/libretro/frame_pc.hpp"
#include "host/libretro/session.hpp"

namespace vortelan::libretro {

// Runs the game on a thread of its own, one frame at a time. The game's loops block, so they
// keep their own stack; the two threads hand over in turn, and only one of them ever runs, so
// everything they share is passed across the hand-over and needs no lock of its own.
//
// The session (the language and every key byte with its frame) is recorded as the frames go.
// A restart starts the program afresh and replays a session up to its last frame at
// simulation speed: only the frames that bring keys stop the replay, since between them the
// game sees nothing but the clock, which a replay moves as a frame would.
class GameRunner final : private FramePc::Driver {
 public:
  GameRunner();
  ~GameRunner();
  GameRunner(const GameRunner&) = delete;
  GameRunner& operator=(const GameRunner&) = delete;

  // Starts the program afresh and replays the session; the next frame is its frames().
  void restart(const Session& session);
  // One frame, with the key bytes that came at its start.
  void run_frame(std::span<const std::uint8_t> bytes);

  // Whether the program has ended, and whether it did so in the last frame or restart.
  bool exited() const { return exited_; }
  const Session& session() const { return session_; }
  // The PC as the last frame left it, and the speaker's changes since they were last taken.
  model::ModelPc& pc() { return *pc_; }
  std::vector<model::SpeakerEvent> take_speaker_events();

 private:
  enum class Turn { host, game };

  void game_thread();
  void run_once();
  bool at_boundary(FramePc& pc) override;
  void pass_turn(Turn to);
  void wait_for(Turn turn);
  bool hand_over();

  std::mutex mutex_;
  std::condition_variable turn_changed_;
  Turn turn_ = Turn::host;

  // Written by the host only while the game thread waits for its turn.
  Session session_;
  std::uint32_t replay_to_ = 0;
  bool restart_ = false;
  bool quit_ = false;

  // Written by the game thread only while the host waits for its turn.
  std::optional<FramePc> pc_;
  std::uint32_t boundary_frame_ = 0;  // the frame at whose start the game stops next
  std::size_t next_key_ = 0;          // in session_, while replaying
  bool exited_ = false;

  std::thread thread_;  // last, so that it starts once everything else is ready
};

}  // namespace vortelan::libretro
