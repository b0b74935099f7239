/*
 * Carries a headless run from the command line to its exit status. headless_main sets up the
 * handling of signals and gathers the arguments, run_headless parses them and answers help or
 * version, and run loads the script, checks it against the options and hands both to run_session.
 * Those checks come before the session, so a run they refuse never starts. Messages go to err,
 * which leaves standard output free for an output named "-".
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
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
// A definition from the build must be a string literal, because run_headless joins it to its
// neighbours as adjacent literals.
#define VORTELAN_VERSION "unknown"
#endif

namespace vortelan {

namespace headless {

namespace {

// The usage text promises these numbers to callers, so they cannot change on their own.
constexpr int status_failed = 1;
constexpr int status_usage = 2;
constexpr std::string_view program = "vortelan";

// Help or version text, on an output that may be closed or full: then the status says so.
int print(std::ostream& out, std::ostream& err, std::string_view text, std::string_view what) {
  // Cleared so that a value found after the failure does not stem from an earlier call. A stream
  // need not set errno, which is why a general text stands in for 0.
  errno = 0;
  out << text;
  // Without the flush the text could still sit in the buffer, and a full or closed output would go
  // unnoticed when the status is chosen.
  out.flush();
  if (out) return 0;
  const int error = errno;
  err << program << ": cannot write the " << what << ": "
      << (error != 0 ? std::strerror(error) : "write error") << "\n";
  return status_failed;
}

// The script, read and checked whole; a message and the status when it cannot be read or is
// wrong.
struct ReadScript {
  // Empty when loading failed; only then does status matter.
  std::optional<Script> script;
  files::FileIdentity file;
  int status = 0;
};

// Works in two stages: the text is read into the reader, then finish checks it and gives a Script
// or an error. A reading failure is reported under the program's name, a mistake in the script as
// SOURCE:LINE.
ReadScript load_script(const Options& options, const std::string& source, int input,
                       std::ostream& err) {
  ReadScript read;
  ScriptReader reader;
  std::string reason;
  if (!read_script_file(options.script, input, reader, read.file, reason)) {
    err << program << ": cannot read "
        << (options.script == "-" ? std::string("the script from standard input") : options.script)
        << ": " << reason << "\n";
    read.status = status_usage;
    return read;
  }
  std::variant<Script, ScriptError> checked;
  // Caught here because the handler in run_headless would give status 1, while a script that
  // cannot be read is status 2.
  try {
    checked = reader.finish();
  } catch (const std::bad_alloc&) {
    err << source << ": cannot read the script: " << std::strerror(ENOMEM) << "\n";
    read.status = status_usage;
    return read;
  }
  if (const auto* error = std::get_if<ScriptError>(&checked)) {
    err << source << ":" << error->line << ": " << error->message << "\n";
    read.status = status_usage;
    return read;
  }
  read.script = std::move(std::get<Script>(checked));
  return read;
}

int run(const Options& options, int input, std::ostream& err) {
  const std::string source = options.script == "-" ? "<stdin>" : options.script;
  const ReadScript read = load_script(options, source, input, err);
  if (!read.script) return read.status;
  const Script& script = *read.script;
  // A first_shot_line of 0 stands for a script without shots.
  if (script.first_shot_line != 0 && !options.shots) {
    err << source << ":" << script.first_shot_line
        << ": a shot needs a directory for its picture: give --shots DIR\n";
    return status_usage;
  }
  // The test uses the latest time the run may reach, so a program that would exit sooner is
  // refused as well. At 48 kHz, 16-bit mono takes 96,000 bytes a second, and a 32-bit size of
  // about 4.29 billion bytes is full after some 44,739 seconds.
  if (options.wav && WavRecorder::samples_until(script.stop_time_ns) > WavRecorder::max_samples) {
    err << source << ": the run may last until " << format_time(script.stop_time_ns)
        << " ms, longer than a WAV file can hold (about 12 hours 25 minutes)\n";
    return status_usage;
  }

  const SessionResult result = run_session(options, script, read.file, source);
  // A clash is counted with the bad command lines and gives 2, while a failed output gives 1.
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
  // Help is tested first, so it wins when both help and version were asked for.
  if (options.help) return print(out, err, usage, "help");
  if (options.version) {
    return print(out, err, std::string(program) + " " VORTELAN_VERSION "\n", "version");
  }
  try {
    return run(options, input, err);
  } catch (const std::bad_alloc&) {
    // The outputs were dropped on the way here, and with them their temporary files.
    err << program << ": " << std::strerror(ENOMEM) << "\n";
    return status_failed;
  }
}

}  // namespace headless

int headless_main(int argc, char** argv) {
  // A run ended from outside removes its temporary files and leaves every output as it was.
  files::end_on_signals();
  // With an argc of 0 there is no program name to skip and the range is empty. The views point
  // into argv, which lasts as long as the process.
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return headless::run_headless(arguments, STDIN_FILENO, std::cout, std::cerr);
}

}  // namespace vortelan
