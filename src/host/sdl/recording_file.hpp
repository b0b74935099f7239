#pragma once

#include <memory>
#include <string>

#include "host/realtime/session_recorder.hpp"

namespace vortelan::sdl {

// A recording into a file, through the safe outputs: the target is looked at before anything
// else (a folder, or a file that can never be written, refuses at once), the lines grow in a
// temporary file of its own beside it (never through a link planted there, never over a file
// that is there already), each on disk as soon as it is written, so that a run cut short
// leaves what it played; the target is put in place only at the end, and if that fails the
// temporary file is kept and named. Nothing, with the reason in error, when it cannot be.
std::unique_ptr<realtime::SessionRecorder> record_to_file(const std::string& path,
                                                          std::string& error);

}  // namespace vortelan::sdl
