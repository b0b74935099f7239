#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace vortelan::headless {

// The whole of a headless run from its command line: the arguments after the program's name,
// the script from a file or, for "-", from the descriptor `input`, the help on `out`, messages
// on `err`; an output "-" is the process's standard output. Gives the exit status: 0 after a
// run, 1 when an output could not be written, 2 for a bad command line or script.
int run_headless(std::span<const std::string_view> arguments, int input, std::ostream& out,
                 std::ostream& err);

}  // namespace vortelan::headless
