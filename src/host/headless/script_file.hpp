#pragma once

#include <string>

#include "host/files/output.hpp"
#include "host/headless/script.hpp"

namespace vortelan::headless {

// Reads the whole of a script into `reader` piece by piece, from the named file or, for "-", from
// the descriptor given as standard input, and tells which file it is so that no output is
// written over it. A script is read whole or not at all: false with the system's reason ("Is a
// directory", "Bad file descriptor", "Cannot allocate memory", ...) for any error, and then
// what the reader holds is no script.
bool read_script_file(const std::string& path, int standard_input, ScriptReader& reader,
                      files::FileIdentity& identity, std::string& reason);

}  // namespace vortelan::headless
