#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/hosts.hpp"
#include "host/files/cleanup.hpp"
#include "host/headless/command_line.hpp"
#include "host/headless/headless.hpp"
#include "host/headless/script.hpp"
#include "host/headless/script_file.hpp"
#include "host/headless/session.hpp"
#include "host/headless/trace.hpp"
#include "host/headless/wav_writer.hpp"

#ifndef VORTELAN_VERSION
#define VORTELAN_VERSION "unknown"
#endif

namespace vortelan {

namespace headless {

namespace {

constexpr int status_failed = 1;
constexpr int status_usage = 2;
constexpr std::string_view program = "vortelan";

// Help or version text, on an output that may be closed or full: then the status says so.
int print(std::ostream& out, std::ostream& err, std::string_view text, std::string_view what) {
  errno = 0;
  out << text;
  out.flush();
  if (out) return 0;
  const int error = errno;
  err << program << ": cannot write the " << what << ": "
      << (error != 0 ? std::strerror(error) : "write error") << "\n";
  return status_failed;
}

}  // namespace

int run_headless(std::span<const std::string_view> arguments, int input, std::ostream& out,
                 std::ostream& err) {
  const auto command_line = read_command_line(arguments);
  if (const auto* message = std::get_if<std::string>(&command_line)) {
    err << program << ": " << *message << "\n"
        << "Try '" << program << " --headless --help' for more information.\n";
    return status_usage;
  }
  const Options& options = std::get<Options>(command_line);
  if (options.help) return print(out, err, usage, "help");
  if (options.version) {
    return print(out, err, std::string(program) + " " VORTELAN_VERSION "\n", "version");
  }

  const bool from_stdin = options.script == "-";
  const std::string source = from_stdin ? "<stdin>" : options.script;
  std::string text;
  files::FileIdentity script_file;
  std::string reason;
  if (!read_script_file(options.script, input, text, script_file, reason)) {
    err << program << ": cannot read "
        << (from_stdin ? std::string("the script from standard input") : options.script) << ": "
        << reason << "\n";
    return status_usage;
  }

  auto read = read_script(text);
  // The commands hold all that the run needs of the text.
  std::string().swap(text);
  if (const auto* error = std::get_if<ScriptError>(&read)) {
    err << source << ":" << error->line << ": " << error->message << "\n";
    return status_usage;
  }
  const Script& script = std::get<Script>(read);
  if (script.first_shot_line != 0 && !options.shots) {
    err << source << ":" << script.first_shot_line
        << ": a shot needs a directory for its picture: give --shots DIR\n";
    return status_usage;
  }
  if (options.wav && WavRecorder::samples_until(script.stop_time_ns) > WavRecorder::max_samples) {
    err << source << ": the run may last until " << format_time(script.stop_time_ns)
        << " ms, longer than a WAV file can hold (about 12 hours 25 minutes)\n";
    return status_usage;
  }

  const SessionResult result = run_session(options, script, script_file, source);
  switch (result.outcome) {
    case SessionResult::Outcome::done:
      return 0;
    case SessionResult::Outcome::clash:
      err << program << ": " << result.message << "\n";
      return status_usage;
    case SessionResult::Outcome::failed:
      err << program << ": " << result.message << "\n";
      return status_failed;
  }
  return status_failed;
}

}  // namespace headless

int headless_main(int argc, char** argv) {
  // A run ended from outside removes its temporary files and leaves every output as it was.
  files::end_on_signals();
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return headless::run_headless(arguments, STDIN_FILENO, std::cout, std::cerr);
}

}  // namespace vortelan
