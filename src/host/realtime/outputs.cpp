/*
 * Gathers the paths a run will write to and looks for two that are one file. The list from
 * run_outputs goes to output_clash, which compares the identities SystemFiles gives for the paths,
 * not their text.
 */
#include "host/realtime/outputs.hpp"

namespace vortelan::realtime {

std::vector<RunOutput> run_outputs(SystemFiles& files, const std::string& record_path) {
  std::vector<RunOutput> outputs;
  if (!record_path.empty()) outputs.push_back({"--record", record_path});
  if (std::string path = files.settings_path(); !path.empty()) {
    outputs.push_back({"the settings file", std::move(path)});
  }
  if (std::string path = files.scores_path(); !path.empty()) {
    outputs.push_back({"the best scores", std::move(path)});
  }
  if (std::string path = files.screenshots_path(); !path.empty()) {
    outputs.push_back({"the screenshots' folder", std::move(path)});
  }
  return outputs;
}

std::string output_clash(SystemFiles& files, const std::vector<RunOutput>& outputs) {
  // A run has a handful of outputs: each is compared with those before it.
  std::vector<std::string> identities;
  for (const RunOutput& output : outputs) {
    identities.push_back(files.identity_of(output.path));
    for (std::size_t i = 0; i + 1 < identities.size(); ++i) {
      // An empty identity matches nothing, so two outputs without one are no clash. The bound i +
      // 1 < size keeps the newest from meeting itself.
      if (!identities[i].empty() && identities[i] == identities.back()) {
        return "the same file is given for two outputs: " + outputs[i].what + " " +
               outputs[i].path + " and " + output.what + " " + output.path;
      }
    }
  }
  return {};
}

}  // namespace vortelan::realtime
