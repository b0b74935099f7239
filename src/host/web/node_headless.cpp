// The game compiled to WebAssembly, run under node in virtual time: the headless host's
// script in, its trace lines and the screens out. It shows that the wasm build plays the same
// game as the native one, screen for screen.
//   node vortelan_headless.js SCRIPT [--shots DIR] [--rgba] [--trace FILE] [--start-tick N]
//                             [--language sl|en]
// A shot NAME is written as DIR/NAME.screen: 64,000 colour numbers 0 to 3, row by row; with
// --rgba, as DIR/NAME.rgba in the colours of mode 5, R, G, B and A a pixel, for the pictures
// that the page's bundler packs.
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "game/texts.hpp"
#include "host/headless/script.hpp"
#include "host/headless/script_file.hpp"
#include "host/headless/trace.hpp"
#include "host/model/virtual_pc.hpp"
#include "host/picture/screen_pixels.hpp"

namespace {

using namespace vortelan;

// Connects the virtual PC to the outside: script commands go in, speaker, video and exit events
// are added to trace, and shots go to files. main() reads trace and failed after run() has
// returned.
class NodePc final : public model::VirtualPc {
 public:
  NodePc(std::uint32_t start_tick, std::string shots, bool rgba,
         const headless::ScriptCommands& commands)
      : VirtualPc(start_tick), shots_(std::move(shots)), rgba_(rgba), commands_(commands) {}

  headless::Trace trace;
  bool failed = false;

 protected:
  void take_shot(const std::string& name) override {
    const std::string path = shots_ + "/" + name + (rgba_ ? ".rgba" : ".screen");
    // The span points into image_ or colours_, members that outlive the write, so the pixels are
    // not copied again.
    std::span<const std::uint8_t> bytes;
    if (rgba_) {
      picture::to_rgba(picture::screen_of(*this), colours_);
      bytes = colours_;
    } else {
      picture::capture_screen(*this, image_);
      bytes = image_;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened ends here too, since its stream is already in a failed
    // state. main() turns failed into exit code 1.
    if (!file) {
      std::cerr << "vortelan_headless: cannot write " << path << "\n";
      failed = true;
      stop();
    }
  }
  bool next_command(model::TimedCommand& command) override { return commands_.next(command); }
  void speaker_changed(const model::SpeakerEvent& event) override { trace.tone(event); }
  void video_mode_changed(VideoMode mode) override { trace.video(time_ns(), mode); }
  void program_exiting(std::uint8_t code) override { trace.exit(time_ns(), code); }

 private:
  std::string shots_;
  bool rgba_;
  headless::CommandFeed commands_;
  picture::IndexedScreen image_{};
  std::array<std::uint8_t, picture::pixel_count * 4> colours_{};
};

// Gives back the exit code, so that main() can print the message and leave in one statement.
int usage(const char* message) {
  std::cerr << "vortelan_headless: " << message << "\n"
            << "usage: vortelan_headless SCRIPT [--shots DIR] [--rgba] [--trace FILE]"
               " [--start-tick N] [--language sl|en]\n";
  return 2;
}

}  // namespace

// Arguments, script and shots directory are all checked before the game runs. The exit code is 2
// for a command line or script that cannot be used and 1 for output that could not be made. The
// game's own exit code goes to the trace and does not become this program's.
int main(int argc, char** argv) {
  std::string script_path, shots, trace_path;
  std::uint32_t start_tick = 0;
  bool rgba = false;
  Language language = Language::Slovenian;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that lacks its value matches none of the branches that need one and ends as an
    // unexpected argument. The value itself is taken as it stands, even if it begins with two
    // dashes.
    const bool has_value = i + 1 < argc;
    if (arg == "--shots" && has_value) {
      shots = argv[++i];
    } else if (arg == "--rgba") {
      rgba = true;
    } else if (arg == "--trace" && has_value) {
      trace_path = argv[++i];
    } else if (arg == "--start-tick" && has_value) {
      const std::string_view text = argv[++i];
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), start_tick);
      // from_chars stops at the first character that is not a digit, so the end is checked as
      // well: "12x" would otherwise pass as 12.
      if (error != std::errc{} || end != text.data() + text.size())
        return usage("bad --start-tick");
    } else if (arg == "--language" && has_value) {
      if (!language_from_code(argv[++i], language)) return usage("--language must be sl or en");
    } else if (script_path.empty() && !arg.starts_with("--")) {
      script_path = arg;
    } else {
      return usage("unexpected argument");
    }
  }
  if (script_path.empty()) return usage("no script");

  headless::ScriptReader reader;
  files::FileIdentity identity;
  std::string reason;
  if (!headless::read_script_file(script_path, 0, reader, identity, reason)) {
    std::cerr << "vortelan_headless: cannot read " << script_path << ": " << reason << "\n";
    return 2;
  }
  const auto read = reader.finish();
  if (const auto* error = std::get_if<headless::ScriptError>(&read)) {
    std::cerr << script_path << ":" << error->line << ": " << error->message << "\n";
    return 2;
  }
  // A reference into read, not a copy, so read must live as long as script is used.
  const auto& script = std::get<headless::Script>(read);
  // With no directory, take_shot() would build a path such as /NAME.screen, so such a script is
  // refused before the run.
  if (script.first_shot_line != 0 && shots.empty())
    return usage("the script takes shots: give --shots DIR");

  if (!shots.empty()) {
    std::error_code error;
    // A directory that is already there is no error, and with the error code given a failure is
    // reported here instead of thrown.
    std::filesystem::create_directories(shots, error);
    if (error) {
      std::cerr << "vortelan_headless: cannot create directory " << shots << "\n";
      return 1;
    }
  }

  select_language(language);
  NodePc pc(start_tick, shots, rgba, script.commands);
  pc.run();
  // After a failed shot the trace is not written either.
  if (pc.failed) return 1;
  if (!trace_path.empty()) {
    std::ofstream out(trace_path, std::ios::binary);
    out << pc.trace.take();
    if (!out) {
      std::cerr << "vortelan_headless: cannot write " << trace_path << "\n";
      return 1;
    }
  }
  return 0;
}
