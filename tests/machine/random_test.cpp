#include "machine/random.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_pc.hpp"

namespace vortelan {
namespace {

TEST(RandomTest, TheSameSequenceInEveryRun) {
  // state = state * 1103515245 + 12345 from 1; bits 16 to 30 of each new state.
  const std::vector<std::uint16_t> first = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419};
  for (int run = 0; run < 2; ++run) {
    testing::TestPc pc;
    pc.start_up();
    std::vector<std::uint16_t> drawn;
    for (std::size_t i = 0; i < first.size(); ++i) drawn.push_back(random15());
    EXPECT_EQ(drawn, first);
  }
}

}  // namespace
}  // namespace vortelan
