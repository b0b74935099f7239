#include "host/model/virtual_pc.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.hpp"
#include "host/model/tick_clock.hpp"

namespace vortelan::model {
namespace {

constexpr std::uint64_t ms = 1'000'000;

// Runs the program, keeping what happened when.
class RecordingPc final : public VirtualPc {
 public:
  using VirtualPc::VirtualPc;
  std::vector<std::string> log;

 protected:
  void take_shot(const std::string& name) override {
    log.push_back("shot " + name + " " + std::to_string(time_ns() / ms) + " " +
                  std::to_string(video_mode().number));
  }
  void speaker_changed(const SpeakerEvent& e) override {
    log.push_back("tone " + std::to_string(e.divisor) + " " + std::to_string(e.time_ns / ms));
  }
  void program_exiting(std::uint8_t code) override {
    log.push_back("exit " + std::to_string(code));
  }
};

TEST(VirtualPcTest, ARunStopsAfterItsLastCommand) {
  RecordingPc pc;
  pc.add({500 * ms, TimedCommand::Kind::shot, 0, "question"});
  const RunResult r = pc.run();
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(pc.log, (std::vector<std::string>{"shot question 500 5"}));
}

TEST(VirtualPcTest, KeysBeforeTheHandlerAreNotSeenAndCommandsKeepTheirOrder) {
  RecordingPc pc;
  pc.key_byte(0, 0x02);  // 1 held at the start: the system's handler takes it
  pc.add({100 * ms, TimedCommand::Kind::shot, 0, "a"});
  pc.key_byte(100 * ms, 0x03);  // 2: no sound
  pc.add({100 * ms, TimedCommand::Kind::shot, 0, "b"});
  pc.end_at(100 * ms);
  pc.add({200 * ms, TimedCommand::Kind::shot, 0, "never"});
  pc.run();
  EXPECT_EQ(pc.log, (std::vector<std::string>{"shot a 100 5", "shot b 100 5"}));
  EXPECT_EQ(game_state.sound_enabled, 0);
}

TEST(VirtualPcTest, TheTitleZoomSoundsOnTicks) {
  RecordingPc pc(12345);
  pc.key_byte(0, 0x02);
  pc.key_byte(10 * ms, 0x02);  // sound on, pressed after the question is up
  pc.end_at(1200 * ms);
  pc.run();
  // 111 Hz at the key, then one step each 4 ticks (a pause of 200 ms from a tick).
  ASSERT_GE(pc.log.size(), 6u);
  EXPECT_EQ(pc.log[0], "tone 10749 10");
  EXPECT_EQ(pc.log[1], "tone 12559 " + std::to_string(tick_time_ns(4) / ms));
  EXPECT_EQ(pc.log[4], "tone 25386 " + std::to_string(tick_time_ns(16) / ms));
  EXPECT_EQ(pc.log[5], "tone 0 " + std::to_string(tick_time_ns(20) / ms));
}

}  // namespace
}  // namespace vortelan::model
