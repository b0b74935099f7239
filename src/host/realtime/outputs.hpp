#pragma once

#include <string>
#include <vector>

#include "host/realtime/system_files.hpp"

namespace vortelan::realtime {

// One of the files or folders that a run writes into, and what messages call it.
struct RunOutput {
  std::string what;  // "--record", "the settings file", ...
  std::string path;
};

// The files and folders that a run writes into: the recording when asked for, the settings
// file, the best scores and the screenshots' folder when the system gives them a place.
std::vector<RunOutput> run_outputs(SystemFiles& files, const std::string& record_path);

// Whether two of the outputs are one file (through a link, another spelling of its path, or
// a name the system takes as the same), which would have one write over the other: the first
// such pair as a message, or empty when there is none. Checked before the run, changing
// nothing.
std::string output_clash(SystemFiles& files, const std::vector<RunOutput>& outputs);

}  // namespace vortelan::realtime
