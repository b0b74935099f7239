#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/hosts.hpp"
#include "host/headless/command_line.hpp"
#include "host/headless/headless.hpp"
#include "host/headless/script.hpp"
#include "host/headless/session.hpp"
#include "host/headless/trace.hpp"
#include "host/headless/wav_writer.hpp"

namespace vortelan {

namespace headless {

namespace {

constexpr int status_failed = 1;
constexpr int status_usage = 2;
constexpr std::string_view program = "vortelan";

bool read_all(std::istream& stream, std::string& text) {
  std::ostringstream buffer;
  buffer << stream.rdbuf();
  text = std::move(buffer).str();
  return !stream.bad();
}

}  // namespace

int run_headless(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                 std::ostream& err) {
  const auto command_line = read_command_line(arguments);
  if (const auto* message = std::get_if<std::string>(&command_line)) {
    err << program << ": " << *message << "\n"
        << "Try '" << program << " --headless --help' for more information.\n";
    return status_usage;
  }
  const Options& options = std::get<Options>(command_line);
  if (options.help) {
    out << usage;
    return 0;
  }

  const bool from_stdin = options.script == "-";
  const std::string source = from_stdin ? "<stdin>" : options.script;
  std::string text;
  if (from_stdin) {
    if (!read_all(in, text)) {
      err << program << ": cannot read the script from standard input\n";
      return status_usage;
    }
  } else {
    std::ifstream file(options.script, std::ios::binary);
    if (!file || !read_all(file, text)) {
      err << program << ": cannot read " << options.script << "\n";
      return status_usage;
    }
  }

  const auto read = read_script(text);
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
  if (options.wav && WavRecorder::samples_until(script.last_time_ns) > WavRecorder::max_samples) {
    err << source << ": the run may last until " << format_time(script.last_time_ns)
        << " ms, longer than a WAV file can hold (about 12 hours 25 minutes)\n";
    return status_usage;
  }

  std::string failure;
  if (!run_session(options, script, failure)) {
    err << program << ": " << failure << "\n";
    return status_failed;
  }
  return 0;
}

}  // namespace headless

int headless_main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return headless::run_headless(arguments, std::cin, std::cout, std::cerr);
}

}  // namespace vortelan
