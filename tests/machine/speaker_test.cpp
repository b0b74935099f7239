#include "machine/speaker.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/game_state.hpp"
#include "game/play_tone.hpp"
#include "support/test_pc.hpp"

namespace vortelan {
namespace {

using testing::TestPc;
using Writes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

class SpeakerTest : public ::testing::Test {
 protected:
  void SetUp() override { pc.start_up(); }

  // The divisors heard so far, 0 for silence, after letting the PC reach a poll.
  std::vector<std::uint32_t> heard() {
    pc.poll();
    std::vector<std::uint32_t> d;
    for (const auto& e : pc.speaker_events) d.push_back(e.divisor);
    return d;
  }

  TestPc pc;
};

TEST_F(SpeakerTest, AToneFromSilenceSetsTheGateThenTheModeThenTheDivisor) {
  speaker_on(440);  // 1193180 / 440 = 2711 = 0x0A97
  EXPECT_EQ(pc.port_writes, (Writes{{0x61, 0x03}, {0x43, 0xB6}, {0x42, 0x97}, {0x42, 0x0A}}));
  EXPECT_EQ(heard(), (std::vector<std::uint32_t>{2711}));
}

TEST_F(SpeakerTest, ANewPitchWhileSoundingOnlyLoadsTheDivisor) {
  speaker_on(440);
  pc.port_writes.clear();
  speaker_on(19);  // 62798 = 0xF54E: the lowest pitch that changes anything
  EXPECT_EQ(pc.port_writes, (Writes{{0x42, 0x4E}, {0x42, 0xF5}}));
  EXPECT_EQ(heard(), (std::vector<std::uint32_t>{62798}));
}

TEST_F(SpeakerTest, EighteenHertzAndBelowChangeNothing) {
  for (std::uint16_t f : {0, 1, 11, 18}) speaker_on(f);
  EXPECT_TRUE(pc.port_writes.empty());
  speaker_on(100);
  for (std::uint16_t f : {0, 18}) speaker_on(f);
  EXPECT_EQ(heard(), (std::vector<std::uint32_t>{11931}));  // the tone goes on
}

TEST_F(SpeakerTest, OffClearsBothGateBitsAndKeepsTheOthers) {
  pc.port_out(0x61, 0x30);
  speaker_on(220);
  speaker_off();  // a tone started and stopped between two polls is still heard
  EXPECT_EQ(pc.port_writes.back(), (std::pair<std::uint16_t, std::uint8_t>{0x61, 0x30}));
  speaker_off();
  speaker_on(220);
  heard();
  speaker_on(220);  // the same divisor again
  speaker_off();
  EXPECT_EQ(heard(), (std::vector<std::uint32_t>{5423, 0, 5423, 0}));
}

TEST_F(SpeakerTest, PlayToneSoundsOnlyWithSoundEnabled) {
  play_tone(440);
  EXPECT_TRUE(pc.port_writes.empty());
  game_state.sound_enabled = 1;
  play_tone(440);
  EXPECT_EQ(heard(), (std::vector<std::uint32_t>{2711}));
}

}  // namespace
}  // namespace vortelan
