// The program's own end, through exit_program, unwinds out of the game's routines to the host
// in the Windows build's exception handling too.
#include <gtest/gtest.h>

#include "host/model/virtual_pc.hpp"

namespace vortelan::model {
namespace {

constexpr std::uint64_t ms = 1'000'000;

TEST(ProgramEnd, EscAtTheTitleAndAtTheWarningEndsTheRunWithStatus0) {
  PlainVirtualPc pc;
  pc.key_byte(100 * ms, 0x03);  // no sound
  pc.key_byte(200 * ms, 0x83);
  pc.key_byte(3000 * ms, 0x01);  // Esc at the title: the health warning
  pc.key_byte(3100 * ms, 0x81);
  pc.key_byte(4000 * ms, 0x01);  // Esc at the warning: the end
  pc.end_at(10000 * ms);
  const RunResult result = pc.run();
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.code, 0);
  EXPECT_LT(pc.time_ns(), 5000 * ms);
}

}  // namespace
}  // namespace vortelan::model
