/*
 * Names a screenshot by local time, giving screenshot_name a test for names already taken.
 */
#include "host/realtime/png_file.hpp"

#include <sys/stat.h>

#include <ctime>

#include "host/realtime/screenshot_name.hpp"

namespace vortelan::realtime {

std::string new_screenshot_name(const std::string& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return screenshot_name(local, [&](const std::string& name) {
    struct stat status;
    // With no folder the path stays relative; a leading slash would look in the root.
    const std::string path = (folder.empty() ? "" : folder + "/") + name + ".png";
    return stat(path.c_str(), &status) == 0;
  });
}

}  // namespace vortelan::realtime
