#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "game/texts.hpp"
#include "host/model/synth.hpp"

namespace vortelan::headless {

// vortelan --headless SCRIPT [--shots DIR] [--trace FILE] [--wav FILE] [--gif FILE]
//                            [--start-tick N] [--speaker-filter on|off] [--language sl|en]
struct Options {
  std::string script;  // "-": standard input
  std::optional<std::string> shots;
  std::optional<std::string> trace;
  std::optional<std::string> wav;
  std::optional<std::string> gif;
  std::uint32_t start_tick = 0;
  model::SpeakerFilter speaker_filter = model::SpeakerFilter::on;
  Language language = Language::Slovenian;
  bool help = false;
};

// The arguments after the program's name; --headless itself may stand anywhere among them.
// Gives the options or a message that says what is wrong.
std::variant<Options, std::string> read_command_line(std::span<const std::string_view> arguments);

extern const std::string_view usage;

}  // namespace vortelan::headless
