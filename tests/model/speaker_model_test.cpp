/*
 * Writes port bytes to a SpeakerModel and checks the divisor that sounds, 0 for silence; port_out
 * returns true when that divisor has changed.
 */
#include "host/model/speaker_model.hpp"

#include <gtest/gtest.h>

namespace vortelan::model {
namespace {

TEST(SpeakerModelTest, SoundsOnlyWithBothGateBitsAndAFullCount) {
  SpeakerModel s;
  EXPECT_FALSE(s.port_out(0x43, 0xB6));
  // The low byte goes first, then the high: 0x0A97 is 2711.
  EXPECT_FALSE(s.port_out(0x42, 0x97));
  EXPECT_FALSE(s.port_out(0x42, 0x0A));  // counting, but the gate is shut
  EXPECT_FALSE(s.port_out(0x61, 0x01));  // the timer runs, the speaker is not connected
  EXPECT_TRUE(s.port_out(0x61, 0x03));
  EXPECT_EQ(s.divisor(), 2711u);
  EXPECT_TRUE(s.port_out(0x61, 0x02));
  EXPECT_EQ(s.divisor(), 0u);
}

TEST(SpeakerModelTest, TheModeByteStopsTheChannelUntilTheNextCount) {
  SpeakerModel s;
  s.port_out(0x61, 0x03);
  s.port_out(0x43, 0xB6);
  s.port_out(0x42, 0x97);
  EXPECT_TRUE(s.port_out(0x42, 0x0A));
  EXPECT_TRUE(s.port_out(0x43, 0xB6));
  EXPECT_EQ(s.divisor(), 0u);
  EXPECT_FALSE(s.port_out(0x42, 0x00));
  // The low byte alone starts nothing; the channel sounds again once the high byte completes the
  // count.
  EXPECT_TRUE(s.port_out(0x42, 0x00));
  EXPECT_EQ(s.divisor(), 65536u) << "a count of 0 counts 65536";
  EXPECT_FALSE(s.port_out(0x43, 0x36)) << "channel 0 is not the speaker's";
}

}  // namespace
}  // namespace vortelan::model
