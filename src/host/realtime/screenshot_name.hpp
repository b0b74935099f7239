#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace vortelan::realtime {

// A name for a screenshot taken at the local time, without the ".png", that taken says no
// file has yet: vortelan-YYYYMMDD-HHMMSS, with -2, -3 ... added for more in the same second.
// Each host asks its own system the time and what the folder holds.
std::string screenshot_name(const std::tm& local_time,
                            const std::function<bool(const std::string& name)>& taken);

}  // namespace vortelan::realtime
