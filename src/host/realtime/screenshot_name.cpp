/*
 * Names a screenshot by its second, counting a suffix up until the name is free; each try restarts
 * from the bare stamp, so suffixes never pile up.
 */
#include "host/realtime/screenshot_name.hpp"

namespace vortelan::realtime {

std::string screenshot_name(const std::tm& local_time,
                            const std::function<bool(const std::string& name)>& taken) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "vortelan-%Y%m%d-%H%M%S", &local_time);
  std::string name = stamp;
  for (int n = 2; taken(name); ++n) name = std::string(stamp) + "-" + std::to_string(n);
  return name;
}

}  // namespace vortelan::realtime
