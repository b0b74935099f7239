#pragma once

#include <string>

#include "host/files/output.hpp"
#include "host/headless/command_line.hpp"
#include "host/headless/script.hpp"

namespace vortelan::headless {

struct SessionResult {
  enum class Outcome {
    done,
    clash,   // two outputs, or an output and the script, are one file: nothing was run
    failed,  // an output could not be written: nothing was put in place
  };
  Outcome outcome = Outcome::done;
  std::string message;
};

// Runs the script once with the outputs that the options ask for. Every output is checked
// before the run, written to a temporary file while it goes, and all are put in place together
// at the end; a run that fails leaves every existing file as it was. `script_file` is the
// script's own file, never written over.
SessionResult run_session(const Options& options, const Script& script,
                          const files::FileIdentity& script_file, const std::string& script_name);

}  // namespace vortelan::headless
