#include "host/libretro/game_runner.hpp"

#include <algorithm>
#include <random>

#include "game/texts.hpp"

namespace vortelan::libretro {

namespace {

// A count tells the runners of this copy of the core apart, and 64 random bits drawn once
// those of another process or of another copy of the core in this one (as a frontend may load
// for run-ahead).
GameRunner::Token new_token() {
  static const std::uint64_t copy = [] {
    std::random_device random;
    return std::uint64_t{random()} << 32 ^ random();
  }();
  static std::uint64_t runners = 0;
  return {copy, ++runners};
}

}  // namespace

GameRunner::GameRunner() : token_(new_token()), fiber_(&GameRunner::game_main, this) {}

GameRunner::~GameRunner() {
  // The game's frames unwind, and its fiber comes back for the last time.
  quit_ = true;
  if (started_) fiber_.resume();
}

void GameRunner::restart(Session&& session) {
  std::swap(session_, session);
  replay_to_ = session_.frames();
  recent_events_.clear();
  finished_.clear();
  restart_ = true;
  started_ = true;
  fiber_.resume();
}

void GameRunner::run_frame(std::span<const std::uint8_t> bytes) {
  if (!exited_) {
    for (const std::uint8_t byte : bytes) {
      session_.add_key(byte);
      pc_->queue_key(byte);
    }
    fiber_.resume();
  }
  session_.end_frame();
}

std::vector<model::SpeakerEvent> GameRunner::take_speaker_events() {
  std::vector<model::SpeakerEvent> events;
  if (pc_) events.swap(pc_->speaker_events());
  recent_events_.insert(recent_events_.end(), events.begin(), events.end());
  const std::uint32_t frames = session_.frames();
  const std::uint64_t last_frame_ns = frame_time_ns(frames > 0 ? frames - 1 : 0);
  const auto first_kept =
      std::find_if(recent_events_.begin(), recent_events_.end(),
                   [&](const model::SpeakerEvent& e) { return e.time_ns >= last_frame_ns; });
  if (first_kept - recent_events_.begin() > 1) {
    recent_events_.erase(recent_events_.begin(), first_kept - 1);
  }
  return events;
}

std::vector<GameRunner::FinishedGame> GameRunner::take_finished_games() {
  std::vector<FinishedGame> games;
  games.swap(finished_);
  return games;
}

void GameRunner::game_finished(std::uint16_t mode, std::uint32_t score) {
  // Live, the game runs the frame before the boundary it waits for; a replay's games were
  // told when they were played.
  if (boundary_frame_ <= replay_to_) return;
  finished_.push_back({boundary_frame_ - 1, mode == Cancer ? Cancer : Normal, score});
}

void GameRunner::game_main(void* self) {
  auto& runner = *static_cast<GameRunner*>(self);
  while (!runner.quit_) {
    runner.restart_ = false;
    runner.run_once();
  }
  runner.pc_.reset();
  runner.fiber_.yield();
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
  fiber_.yield();
}

// The frontend's turn: back when it wants the next frame, or a restart.
bool GameRunner::hand_over() {
  fiber_.yield();
  return !restart_ && !quit_;
}

bool GameRunner::at_boundary(FramePc& pc) {
  // The frame whose start the game has reached.
  const std::uint32_t frame = boundary_frame_;
  if (frame >= replay_to_) {
    // Live: the frontend has queued this frame's bytes.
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
