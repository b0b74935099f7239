/*
 * Puts the process id into the name, so programs running together get different paths.
 */
#include "desktop/scratch.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

namespace vortelan::testing {

std::string scratch_path(const std::string& name) {
  return ::testing::TempDir() + "vortelan-desktop-" + std::to_string(getpid()) + "-" + name;
}

}  // namespace vortelan::testing
