/*
 * Turns the words after the program's name into an Options value, or into one message that says
 * what is wrong. read_command_line goes over the words once, taking each as the script, a plain
 * switch, or an option whose value stands after '=' or in the next word. Options that name an
 * output are matched through a table, and the remaining ones by name. The first mistake ends the
 * pass, so a message describes the earliest problem found. Nothing is opened or created at this
 * stage.
 */
#include "host/headless/command_line.hpp"

#include "host/model/tick_clock.hpp"

namespace vortelan::headless {

// A const at namespace scope is local to its source file unless declared extern, so the
// declaration in the header is what lets other files print this text. The tick range and the
// defaults are written out here by hand and must be changed together with read_start_tick's limit
// and the initial values in Options.
const std::string_view usage =
    R"(Usage: vortelan --headless SCRIPT [OPTION]...
Runs a scripted session in virtual time, with no window and no sound device.
SCRIPT is a file, or - for standard input.

  --shots DIR              save each shot as DIR/NAME.png (DIR is created if missing)
  --trace FILE             write the tones, video modes and exit, one a line (- for
                           standard output)
  --wav FILE               record the speaker: 48 kHz, 16-bit mono (- for standard output)
  --speaker-filter on|off  the WAV as a small speaker plays it, or plain (default on)
  --gif FILE               record the screen as an animated GIF
  --start-tick N           the BIOS tick count at the start, 0 to 1573039 (default 0)
  --language sl|en         the game's texts in Slovenian or English (default sl)
  --help                   show this text
  --version                show the version

The script has one command a line, TIME VERB [ARGUMENT]; TIME is in milliseconds since the
start (up to 3 decimals, never decreasing), and '#' starts a comment:
  TIME down KEY | TIME up KEY   KEY is space, esc, 1 or 2
  TIME byte HH                  a scan-code byte, two hex digits
  TIME shot NAME                NAME is 1 to 64 of letters, digits, - and _
  TIME end                      stop the run
Commands at one time take effect in the script's order; commands after an end are checked
but never reached, and each shot needs a name of its own.
The run ends at end, after the last command, or when the program exits. A shot taken while
the PC is in text mode (before the game sets its graphics mode or after it restores the text
mode) shows a black screen.

Every output is checked before the run and written under a temporary name; all of them are
put in place together when the run is complete, so a run that fails, or is ended by SIGINT,
SIGTERM, SIGHUP or SIGQUIT, leaves existing files as they were. A symlink is followed and kept, a file
with other hard links keeps them, and a device, FIFO or terminal is written in place.

Exit status: 0 after a run, 1 when an output could not be written, 2 for a bad command line or
script (then nothing is run or written), 128 + N when ended by signal N.
)";

namespace {

// One row ties an option's name to the member of Options that receives its value, so a single loop
// can parse, check and store these options alike.
struct FileOption {
  std::string_view name;
  // The member stays empty until the option is given, which is also how a repeated option is
  // noticed.
  std::optional<std::string> Options::*field;
  // Completes the message "NAME needs ...", so it carries its own article.
  std::string_view what;
  bool standard_output;  // whether "-" means standard output
};

constexpr FileOption file_options[] = {
    {"--shots", &Options::shots, "a directory", false},
    {"--trace", &Options::trace, "a file", true},
    {"--wav", &Options::wav, "a file", true},
    {"--gif", &Options::gif, "a file", false},
};

// Accepts decimal digits alone: a sign, a space or an empty text is refused. tick is written only
// on success, so a refused text leaves it as it was.
bool read_start_tick(std::string_view text, std::uint32_t& tick) {
  if (text.empty()) return false;
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  // Leading zeros are gone by now, so "0000018" counts as two digits and "000" as one. At most
  // seven digits remain, which keeps the value below 10,000,000 and the sum below far from
  // overflow.
  if (text.size() > 7) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // The limit itself is refused, because a day's ticks are counted from 0.
  if (value >= model::ticks_per_day) return false;
  tick = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

std::variant<Options, std::string> read_command_line(std::span<const std::string_view> arguments) {
  Options options;
  bool have_script = false;
  bool have_start_tick = false;
  bool have_filter = false;
  bool have_language = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // A lone "-" is one character long and so passes as the script, meaning standard input. After
    // "--" a word such as "-x" is a script name too.
    const bool is_option = !options_ended && argument.size() > 1 && argument[0] == '-';
    if (!is_option) {
      if (have_script) return "more than one script: " + std::string(argument);
      options.script = std::string(argument);
      have_script = true;
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    // Accepted in any position and any number of times, with no effect on the options.
    if (argument == "--headless") continue;
    // The pass goes on after this, so a wrong word later in the line still gives its message
    // instead of the help.
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      continue;
    }
    if (argument == "--version") {
      options.version = true;
      continue;
    }
    // --name VALUE or --name=VALUE
    const std::size_t equals = argument.find('=');
    // Without '=' the position is npos and the whole word is the name. The split is at the first
    // '=', so "--wav=a=b" gives the name "--wav" and the value "a=b".
    const std::string_view name = argument.substr(0, equals);
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) value = argument.substr(equals + 1);
    // Taking the next word moves i past it, so this may be called only once for an option.
    // "--wav=" gives an empty value, which is different from having none, and a next word is
    // handed over whatever it looks like.
    const auto take_value = [&]() -> std::optional<std::string_view> {
      if (value) return value;
      if (i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };

    bool known = false;
    for (const FileOption& option : file_options) {
      if (name != option.name) continue;
      known = true;
      const std::string needs = std::string(name) + " needs " + std::string(option.what);
      // The next word is the option's file unless it is another option: --trace --shots X
      // forgot the trace's file, rather than asking for a file named --shots.
      const bool next_is_option = !value && i + 1 < arguments.size() &&
                                  arguments[i + 1].size() > 1 && arguments[i + 1][0] == '-';
      if (next_is_option) {
        return needs + ", not the option " + std::string(arguments[i + 1]) + " (write " +
               std::string(name) + "=" + std::string(arguments[i + 1]) +
               " for a file of that name)";
      }
      // "-" is too short to count as an option in the test above, so "--trace -" gets this far
      // with "-" as its path.
      const auto path = take_value();
      if (!path || path->empty()) return needs;
      // The spelling "./-" in the message names a file called "-" without being equal to the
      // special word.
      if (*path == "-" && !option.standard_output) {
        return std::string(name) + " cannot go to standard output (write " + std::string(name) +
               " ./- for a file named -)";
      }
      if (options.*option.field) return std::string(name) + " is given twice";
      options.*option.field = std::string(*path);
    }
    // A continue inside the table's loop moves only to the next row, so known carries the match
    // out to here.
    if (known) continue;
    if (name == "--start-tick") {
      const auto text = take_value();
      if (!text) return "--start-tick needs a tick count";
      // The default 0 is also a value one can ask for, so a flag is needed: "--start-tick 0
      // --start-tick 5" is refused as a repeat.
      if (have_start_tick) return "--start-tick is given twice";
      if (!read_start_tick(*text, options.start_tick)) {
        return "--start-tick must be a whole number from 0 to " +
               std::to_string(model::ticks_per_day - 1) + ", not '" + std::string(*text) + "'";
      }
      have_start_tick = true;
    } else if (name == "--speaker-filter") {
      const auto text = take_value();
      if (!text) return "--speaker-filter needs on or off";
      if (have_filter) return "--speaker-filter is given twice";
      if (*text == "on") {
        options.speaker_filter = model::SpeakerFilter::on;
      } else if (*text == "off") {
        options.speaker_filter = model::SpeakerFilter::off;
      } else {
        return "--speaker-filter must be on or off, not '" + std::string(*text) + "'";
      }
      have_filter = true;
    } else if (name == "--language") {
      const auto text = take_value();
      if (!text) return "--language needs sl or en";
      if (have_language) return "--language is given twice";
      // The length goes along with the pointer because a string_view does not promise a
      // terminating zero.
      if (!language_from_code(text->data(), text->size(), options.language)) {
        return "--language must be sl or en, not '" + std::string(*text) + "'";
      }
      have_language = true;
    } else {
      return "unknown option " + std::string(argument);
    }
  }
  // Help and version need no script, so they leave before the check for one.
  if (options.help || options.version) return options;
  if (!have_script) return std::string("no script given");
  // Outputs that are one file are found by what the files are, once the script is read.
  return options;
}

}  // namespace vortelan::headless
