#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace vortelan::headless {

// The whole of a headless run from its command line: the arguments after the program's name,
// the script from a file or from `in`, the help on `out`, messages on `err`. Gives the exit
// status: 0 after a run, 1 when an output could not be written, 2 for a bad command line or
// script.
int run_headless(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                 std::ostream& err);

}  // namespace vortelan::headless
