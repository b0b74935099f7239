// Any bytes in a settings file give settings or a message, never a crash. A message names a
// line of the file and is plain printable ASCII, and a file that is wrong changes nothing. The
// settings read are written back the same, and a change put into the file's own text reads
// back as the change, with every line it did not touch as it was.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_checks.hpp"
#include "host/realtime/settings.hpp"

namespace {

using fuzz::printable;
using fuzz::require;

using vortelan::Language;
using vortelan::realtime::FileRead;
using vortelan::realtime::format_settings;
using vortelan::realtime::parse_settings;
using vortelan::realtime::Settings;
using vortelan::realtime::settings_from_file;
using vortelan::realtime::updated_settings;
using SpeakerFilter = vortelan::model::SpeakerFilter;

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == text.npos) return lines;
    text.remove_prefix(end + 1);
  }
}

// Whether a line sets one of the named settings (as "name = value", spaces around allowed).
bool sets_any_of(std::string_view line, const std::vector<std::string_view>& names) {
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  const auto equals = line.find('=');
  if (equals == line.npos) return false;
  std::string_view name = line.substr(0, equals);
  constexpr std::string_view blanks = " \t\r";
  while (!name.empty() && blanks.find(name.front()) != blanks.npos) name.remove_prefix(1);
  while (!name.empty() && blanks.find(name.back()) != blanks.npos) name.remove_suffix(1);
  for (const std::string_view wanted : names) {
    if (name == wanted) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Settings read;
  read.volume = 77;  // no setting of a file is ever 77 unless it says so
  std::string error;
  const bool understood = parse_settings(text, read, error);

  const auto loaded = settings_from_file({FileRead::Outcome::read, std::string(text), false}, "p");
  require(loaded.found);
  require(loaded.writable == understood);
  require(loaded.warning.empty() == understood);
  if (!understood) {
    require(error.starts_with("line "));
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    const std::size_t number = std::stoul(error.substr(5));
    require(number >= 1 && number <= lines);
    require(printable(error));
    require(read.volume == 77);
    require(loaded.settings == Settings{});
    require(loaded.warning.ends_with("\n") &&
            printable(loaded.warning.substr(0, loaded.warning.size() - 1)));
    return 0;
  }
  require(loaded.settings == read);

  Settings again;
  require(parse_settings(format_settings(read), again, error) && again == read);
  require(updated_settings(text, read, read) == text);

  // Some settings changed, as a run changes them: which ones, from the text itself.
  const std::size_t choice = std::hash<std::string_view>{}(text);
  Settings after = read;
  std::vector<std::string_view> changed;
  if (choice & 1) {
    after.fullscreen = !after.fullscreen;
    changed.push_back("fullscreen");
  }
  if (choice & 2) {
    after.volume = (after.volume + 37) % 101;
    changed.push_back("volume");
  }
  if (choice & 4) {
    after.window_width = after.window_width == 0 ? 1000 : 0;
    after.window_height = after.window_width == 0 ? 0 : 700;
    changed.push_back("window");
  }
  if (choice & 8) {
    after.language = after.language == Language::English ? Language::Slovenian : Language::English;
    changed.push_back("language");
  }
  if (choice & 16) {
    after.speaker_filter =
        after.speaker_filter == SpeakerFilter::on ? SpeakerFilter::off : SpeakerFilter::on;
    changed.push_back("speaker-filter");
  }
  if (choice & 32) {
    std::swap(after.keys[0], after.keys[1]);
    changed.push_back("key-space");
    changed.push_back("key-esc");
  }
  if (choice & 64) {
    after.scanlines = !after.scanlines;
    changed.push_back("scanlines");
  }
  const std::string updated = updated_settings(text, read, after);
  Settings reread;
  require(parse_settings(updated, reread, error));
  require(reread == after);
  const auto before_lines = lines_of(text);
  const auto after_lines = lines_of(updated);
  require(after_lines.size() >= before_lines.size());
  for (std::size_t i = 0; i < before_lines.size(); ++i) {
    require(before_lines[i] == after_lines[i] || sets_any_of(before_lines[i], changed) ||
            (i + 1 == before_lines.size() && after_lines[i].starts_with(before_lines[i])));
  }
  return 0;
}
