#pragma once

#include <string>

#include "host/headless/command_line.hpp"
#include "host/headless/script.hpp"

namespace vortelan::headless {

// Runs the script once with the outputs that the options ask for, each written whole or not
// at all. Gives true, or false and what could not be written.
bool run_session(const Options& options, const Script& script, std::string& failure);

}  // namespace vortelan::headless
