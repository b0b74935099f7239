#pragma once

#include <string>

namespace vortelan::realtime {

// A name for a screenshot taken now that no file in the folder has yet, without the ".png":
// vortelan-YYYYMMDD-HHMMSS, with -2, -3 ... added for more in the same second.
std::string new_screenshot_name(const std::string& folder);

}  // namespace vortelan::realtime
