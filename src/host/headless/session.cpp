/*
 * Runs a script once and writes the outputs that were asked for. plan() registers the outputs and
 * checks them against each other and the script, open() opens the files and starts the recorders,
 * the PC runs the commands, and finish() completes the recordings and commits the set. A step that
 * fails returns at once and so never reaches the commit, which is why the commit has to stay last.
 */
#include "host/headless/session.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

#include "game/texts.hpp"
#include "host/files/output_set.hpp"
#include "host/headless/gif_writer.hpp"
#include "host/headless/headless_pc.hpp"
#include "host/headless/trace.hpp"
#include "host/headless/wav_writer.hpp"

namespace vortelan::headless {

namespace {

using Outcome = SessionResult::Outcome;

// The outputs of one run, each under its temporary name until the run is over.
struct Outputs {
  // Declared first and so destroyed last, after the recorders that are built on its files.
  files::OutputSet set;
  files::Output* trace_file = nullptr;
  files::Output* wav_file = nullptr;
  files::Output* gif_file = nullptr;
  ShotOutputs shots;
  Trace trace;
  std::unique_ptr<WavRecorder> wav;
  std::unique_ptr<GifRecorder> gif;

  SessionResult plan(const Options& options, const Script& script,
                     const files::FileIdentity& script_file, const std::string& script_name) {
    using files::Dash;
    // The pointers are kept while more outputs are added, so the set must not move an output once
    // it has been added.
    if (options.trace) trace_file = &set.add(*options.trace, Dash::standard_output, "--trace");
    if (options.wav) wav_file = &set.add(*options.wav, Dash::standard_output, "--wav");
    if (options.gif) gif_file = &set.add(*options.gif, Dash::name, "--gif");
    if (options.shots) {
      std::string failure;
      if (!set.make_folder(*options.shots, failure)) return {Outcome::failed, failure};
      // By name: of shots that cannot be written, or that are one file, the message tells the
      // first by name.
      const ScriptCommands& commands = script.commands;
      // The shots' numbers are sorted, not their names, so that the sort copies no text.
      std::vector<std::uint32_t> by_name(commands.shot_count());
      std::iota(by_name.begin(), by_name.end(), 0u);
      std::sort(by_name.begin(), by_name.end(), [&](std::uint32_t a, std::uint32_t b) {
        return commands.shot_name(a) < commands.shot_name(b);
      });
      for (const std::uint32_t shot : by_name) {
        const std::string name(commands.shot_name(shot));
        // ScriptReader refuses a second shot of one name, so no entry is there already.
        shots.emplace(name, &set.add(*options.shots + "/" + name + ".png", Dash::name, "the shot"));
      }
    }
    const files::CheckResult checked = set.check(script_file, "the script " + script_name);
    switch (checked.problem) {
      case files::Problem::none:
        return {};
      case files::Problem::clash:
        return {Outcome::clash, checked.message};
      case files::Problem::unwritable:
        return {Outcome::failed, checked.message};
    }
    return {};
  }

  // Opens the trace, sound and animation files only; the shots go to the run unopened, in `shots`.
  SessionResult open(const Options& options) {
    for (files::Output* file : {trace_file, wav_file, gif_file}) {
      if (file != nullptr && !file->open()) return {Outcome::failed, file->error()};
    }
    if (wav_file != nullptr) {
      wav = std::make_unique<WavRecorder>(*wav_file, options.speaker_filter);
    }
    if (gif_file != nullptr) {
      gif = std::make_unique<GifRecorder>(*gif_file);
      if (!gif->start()) return {Outcome::failed, gif->error()};
    }
    return {};
  }

  // Gives the run bare pointers into this object, null for a recording that was not asked for.
  // `shots` is set even when the map is empty.
  Recorders recorders() {
    Recorders r;
    r.shots = &shots;
    if (trace_file != nullptr) {
      r.trace = &trace;
      r.trace_file = trace_file;
    }
    r.wav = wav.get();
    r.gif = gif.get();
    return r;
  }

  SessionResult finish(std::uint64_t end_ns) {
    if (wav && !wav->finish(end_ns)) {
      // The recorder can fail without an error on the file itself, and then the message is made
      // here.
      return {Outcome::failed, wav_file->error().empty() ? "cannot write " + wav_file->path() +
                                                               ": cannot complete its header"
                                                         : wav_file->error()};
    }
    if (gif && !gif->finish(end_ns)) return {Outcome::failed, gif->error()};
    std::string failure;
    if (!set.commit(failure)) return {Outcome::failed, failure};
    return {};
  }
};

}  // namespace

SessionResult run_session(const Options& options, const Script& script,
                          const files::FileIdentity& script_file, const std::string& script_name) {
  // Must outlive `pc` below, which is given pointers to the recorders in it.
  Outputs outputs;
  if (SessionResult planned = outputs.plan(options, script, script_file, script_name);
      planned.outcome != Outcome::done) {
    return planned;
  }
  if (SessionResult opened = outputs.open(options); opened.outcome != Outcome::done) {
    return opened;
  }

  select_language(options.language);
  HeadlessPc pc(options.start_tick, outputs.recorders(), script.commands);
  pc.run();
  // Looked at before the recordings are finished, so that a failed run reports its own reason and
  // commits nothing.
  if (!pc.failure().empty()) return {Outcome::failed, pc.failure()};
  pc.finish_recording();
  // The recordings end at the virtual time at which the run stopped.
  return outputs.finish(pc.time_ns());
}

}  // namespace vortelan::headless
