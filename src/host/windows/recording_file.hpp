#pragma once

#include <memory>
#include <string>

#include "host/realtime/session_recorder.hpp"

namespace vortelan::windows {

// A recording into a file of Windows: a folder or a read-only file refuses at once; the lines
// grow in a file of their own beside the target (never one that is there already), each on
// disk as soon as it is written, and the target is put in place only at the end, or else the
// partial file is kept and named. Nothing, with the reason in error, when it cannot be.
std::unique_ptr<realtime::SessionRecorder> record_to_file(const std::string& path,
                                                          std::string& error);

}  // namespace vortelan::windows
