#include "host/libretro/game_runner.hpp"

#include <algorithm>

#include "game/texts.hpp"

namespace vortelan::libretro {

GameRunner::GameRunner() : thread_([this] { game_thread(); }) {}

GameRunner::~GameRunner() {
  quit_ = true;
  pass_turn(Turn::game);
  thread_.join();
}

void GameRunner::pass_turn(Turn to) {
  {
    const std::lock_guard lock(mutex_);
    turn_ = to;
  }
  turn_changed_.notify_all();
}

void GameRunner::wait_for(Turn turn) {
  std::unique_lock lock(mutex_);
  turn_changed_.wait(lock, [&] { return turn_ == turn; });
}

void GameRunner::restart(const Session& session) {
  session_ = session;
  replay_to_ = session.frames();
  restart_ = true;
  pass_turn(Turn::game);
  wait_for(Turn::host);
}

void GameRunner::run_frame(std::span<const std::uint8_t> bytes) {
  if (!exited_) {
    for (const std::uint8_t byte : bytes) {
      session_.add_key(byte);
      pc_->queue_key(byte);
    }
    pass_turn(Turn::game);
    wait_for(Turn::host);
  }
  session_.end_frame();
}

std::vector<model::SpeakerEvent> GameRunner::take_speaker_events() {
  std::vector<model::SpeakerEvent> events;
  if (pc_) events.swap(pc_->speaker_events());
  return events;
}

void GameRunner::game_thread() {
  wait_for(Turn::game);
  while (!quit_) {
    restart_ = false;
    run_once();
  }
  pc_.reset();
  pass_turn(Turn::host);
}

void GameRunner::run_once() {
  pc_.emplace(static_cast<FramePc::Driver&>(*this));
  boundary_frame_ = 0;
  next_key_ = 0;
  exited_ = false;
  // The speaker's changes matter from the last frame of the replay on.
  pc_->keep_speaker_events_from(frame_time_ns(replay_to_ > 0 ? replay_to_ - 1 : 0));
  select_language(static_cast<Language>(session_.language()));
  if (!at_boundary(*pc_)) return;
  if (!pc_->run().exited) return;  // stopped for a restart
  exited_ = true;
  pass_turn(Turn::host);
  wait_for(Turn::game);
}

// The host's turn: back when it wants the next frame, or a restart.
bool GameRunner::hand_over() {
  pass_turn(Turn::host);
  wait_for(Turn::game);
  return !restart_ && !quit_;
}

bool GameRunner::at_boundary(FramePc& pc) {
  // The frame whose start the game has reached.
  const std::uint32_t frame = boundary_frame_;
  if (frame >= replay_to_) {
    // Live: the host has queued this frame's bytes.
    if (!hand_over()) return false;
    boundary_frame_ = frame + 1;
  } else {
    while (next_key_ < session_.size() && session_.key(next_key_).frame == frame) {
      pc.queue_key(session_.key(next_key_++).byte);
    }
    const std::uint32_t next_key_frame =
        next_key_ < session_.size() ? session_.key(next_key_).frame : replay_to_;
    boundary_frame_ = std::min(next_key_frame, replay_to_);
  }
  pc.set_boundary(frame_time_ns(boundary_frame_));
  return true;
}

}  // namespace vortelan::libretro
