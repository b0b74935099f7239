/*
 * Checks the name made from one fixed local time against sets of names already taken, which
 * screenshot_name asks about through the lambda it is given.
 */
#include "host/realtime/screenshot_name.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vortelan::realtime {
namespace {

TEST(ScreenshotName, IsTheLocalTimeNumberedPastTheNamesTaken) {
  std::tm time{};
  // std::tm counts years from 1900 and months from 0, so month 2 is March and gives 03.
  time.tm_year = 2024 - 1900;
  time.tm_mon = 2;
  time.tm_mday = 5;
  time.tm_hour = 7;
  time.tm_min = 8;
  time.tm_sec = 9;
  struct Case {
    std::set<std::string> taken;
    std::string name;
  };
  for (const Case& c : {
           Case{{}, "vortelan-20240305-070809"},
           Case{{"vortelan-20240305-070809"}, "vortelan-20240305-070809-2"},
           Case{{"vortelan-20240305-070809", "vortelan-20240305-070809-2"},
                "vortelan-20240305-070809-3"},
           Case{{"vortelan-20240305-070808"}, "vortelan-20240305-070809"},
       }) {
    EXPECT_EQ(screenshot_name(time, [&](const std::string& name) { return c.taken.count(name); }),
              c.name);
  }
}

}  // namespace
}  // namespace vortelan::realtime
