// The save state's format: what a session writes it reads back, for as long a session as a
// state holds, and a session beyond that says it cannot be saved.
#include "host/libretro/session.hpp"

#include <gtest/gtest.h>

#include "machine/keyboard.hpp"

namespace vortelan::libretro {
namespace {

std::vector<std::uint8_t> written(const Session& session) {
  std::vector<std::uint8_t> state(Session::state_size, 0xAA);
  EXPECT_TRUE(session.write(state));
  return state;
}

void expect_same(const Session& a, const Session& b) {
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a.frames(), b.frames());
  EXPECT_EQ(a.language(), b.language());
  EXPECT_EQ(a.held(), b.held());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a.key(i).frame, b.key(i).frame);
    EXPECT_EQ(a.key(i).byte, b.key(i).byte);
  }
}

TEST(LibretroSession, AnEmptySessionAndAShortOneReadBack) {
  Session empty(1);
  Session read;
  EXPECT_EQ(Session::read(written(empty), read), Session::Fault::none);
  expect_same(read, empty);

  Session session(0);
  session.end_frame();
  session.add_key(scan_space);
  session.add_key(scan_1 | scan_break_bit);
  for (int i = 0; i < 5; ++i) session.end_frame();
  session.add_key(scan_space | scan_break_bit);
  session.end_frame();
  ASSERT_EQ(Session::read(written(session), read), Session::Fault::none);
  expect_same(read, session);
  EXPECT_EQ(read.key(2).frame, 6u);
}

// Eight hours at 60 frames a second with a key change every 100 ms fit, and read back in
// well under the time a frame has.
TEST(LibretroSession, EightHoursOfAChangeEvery100MsFit) {
  Session session(1);
  constexpr std::uint32_t frames = 8 * 60 * 60 * 60;
  for (std::uint32_t frame = 0; frame < frames; ++frame) {
    if (frame % 6 == 0) session.add_key(frame % 12 == 0 ? scan_space : scan_space | scan_break_bit);
    session.end_frame();
  }
  ASSERT_TRUE(session.whole());
  EXPECT_EQ(session.size(), 288'000u);
  Session read;
  ASSERT_EQ(Session::read(written(session), read), Session::Fault::none);
  expect_same(read, session);
}

TEST(LibretroSession, ASessionBeyondItsRoomCannotBeSaved) {
  Session session;
  for (std::size_t i = 0; i < Session::capacity; ++i) {
    ASSERT_TRUE(session.add_key(i % 2 ? scan_2 : scan_2 | scan_break_bit));
    session.end_frame();
  }
  EXPECT_TRUE(session.whole());
  EXPECT_FALSE(session.add_key(scan_2));
  EXPECT_FALSE(session.whole());
  std::vector<std::uint8_t> state(Session::state_size);
  EXPECT_FALSE(session.write(state));
}

TEST(LibretroSession, AStateOfTheWrongSizeIsNotWrittenOrRead) {
  Session session;
  std::vector<std::uint8_t> small(Session::state_size - 1);
  EXPECT_FALSE(session.write(small));
  EXPECT_EQ(Session::read(small, session), Session::Fault::wrong_size);
}

}  // namespace
}  // namespace vortelan::libretro
