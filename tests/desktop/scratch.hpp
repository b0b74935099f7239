#pragma once

#include <string>

namespace vortelan::testing {

// A path in the temporary folder that no other test program running at the same time uses.
std::string scratch_path(const std::string& name);

}  // namespace vortelan::testing
