#include "host/headless/session.hpp"

#include <filesystem>
#include <memory>
#include <optional>

#include "game/texts.hpp"
#include "host/headless/gif_writer.hpp"
#include "host/headless/headless_pc.hpp"
#include "host/headless/output_file.hpp"
#include "host/headless/trace.hpp"
#include "host/headless/wav_writer.hpp"

namespace vortelan::headless {

namespace {

bool make_directory(const std::string& path, std::string& failure) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (!error && std::filesystem::is_directory(path, error)) return true;
  failure = "cannot create directory " + path + ": " +
            (error ? error.message() : std::string("a file of that name is in the way"));
  return false;
}

// The outputs of one run, each under its temporary name until the run is over.
struct Outputs {
  std::optional<OutputFile> trace_file, wav_file, gif_file;
  Trace trace;
  std::unique_ptr<WavRecorder> wav;
  std::unique_ptr<GifRecorder> gif;

  bool open(const Options& options, std::string& failure) {
    const auto open_one = [&](const std::optional<std::string>& path,
                              std::optional<OutputFile>& file) {
      if (!path) return true;
      file.emplace(*path);
      if (file->open()) return true;
      failure = file->error();
      return false;
    };
    if (!open_one(options.trace, trace_file) || !open_one(options.wav, wav_file) ||
        !open_one(options.gif, gif_file)) {
      return false;
    }
    if (wav_file) wav = std::make_unique<WavRecorder>(*wav_file, options.speaker_filter);
    if (gif_file) {
      gif = std::make_unique<GifRecorder>(*gif_file);
      if (!gif->start()) {
        failure = gif->error();
        return false;
      }
    }
    return true;
  }

  Recorders recorders(const Options& options) {
    Recorders r;
    r.shots_directory = options.shots.value_or("");
    if (trace_file) {
      r.trace = &trace;
      r.trace_file = &*trace_file;
    }
    r.wav = wav.get();
    r.gif = gif.get();
    return r;
  }

  bool finish(std::uint64_t end_ns, std::string& failure) {
    if (wav && !wav->finish(end_ns)) {
      failure = "cannot write " + wav_file->path() + ": cannot complete its header";
      return false;
    }
    if (gif && !gif->finish(end_ns)) {
      failure = gif->error();
      return false;
    }
    for (auto* file : {&trace_file, &wav_file, &gif_file}) {
      if (*file && !(*file)->commit()) {
        failure = (*file)->error();
        return false;
      }
    }
    return true;
  }
};

}  // namespace

bool run_session(const Options& options, const Script& script, std::string& failure) {
  if (options.shots && !make_directory(*options.shots, failure)) return false;
  Outputs outputs;
  if (!outputs.open(options, failure)) return false;

  select_language(options.language);
  HeadlessPc pc(options.start_tick, outputs.recorders(options));
  for (const model::TimedCommand& command : script.commands) pc.add(command);
  pc.run();
  if (!pc.failure().empty()) {
    failure = pc.failure();
    return false;
  }
  pc.finish_recording();
  return outputs.finish(pc.time_ns(), failure);
}

}  // namespace vortelan::headless
