#pragma once

#include <string>

namespace vortelan::testing {

// A path in the temporary folder that no other test program running at the same time uses.
std::string scratch_path(const std::string& name);

// The whole of a file, or "" when it cannot be read.
std::string file_contents(const std::string& path);

}  // namespace vortelan::testing
