/*
 * Turns key bytes and screenshots into script lines and hands them to a sink as they happen. The
 * constructor writes the header, the first shot rewrites it in place, and finish adds the end line
 * and commits. A failed write stops all later ones and surfaces only in finish.
 */
#include "host/realtime/session_recorder.hpp"

#include <cstdio>

#include "host/keys/game_keys.hpp"

namespace vortelan::realtime {

std::string script_time(std::uint64_t time_ns) {
  // Adding 999 before dividing rounds up: 1,500 ns becomes 2 us and is written "0.002".
  const std::uint64_t us = (time_ns + 999) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(us / 1000),
                static_cast<unsigned long long>(us % 1000));
  return text;
}

std::string key_byte_command(std::uint8_t byte) {
  if (const auto key = keys::key_of_scan_code(byte)) {
    return std::string((byte & scan_break_bit) != 0 ? "up " : "down ") +
           std::string(keys::script_name(*key));
  }
  char text[16];
  std::snprintf(text, sizeof text, "byte %02X", byte);
  return text;
}

std::string shell_word(std::string_view word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./-+:,=@%") == word.npos;
  if (plain) return std::string(word);
  std::string quoted = "'";
  // A quote cannot be escaped inside single quotes, so each one closes the quoting, adds an
  // escaped quote and reopens it: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

namespace {

// The shots' folder beside the recording: its name without the extension, and "-shots".
std::string shots_folder_for(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder, and one right after it starts a hidden file's
  // name; neither begins an extension. "runs/take.txt" gives "runs/take-shots", "a.b/take" gives
  // "a.b/take-shots".
  const bool extension = dot != path.npos && (slash == path.npos || dot > slash + 1);
  return (extension ? path.substr(0, dot) : path) + "-shots";
}

}  // namespace

SessionRecorder::SessionRecorder(std::unique_ptr<RecordingSink> sink,
                                 const std::string& replay_path)
    : sink_(std::move(sink)) {
  // Both commands must be set before header() runs, since it pads to the length of with_shots_.
  without_shots_ = "vortelan --headless " + shell_word(replay_path);
  with_shots_ = without_shots_ + " --shots " + shell_word(shots_folder_for(replay_path));
  if (!sink_->write(header(without_shots_))) failed_ = true;
}

std::string SessionRecorder::header(const std::string& command) const {
  // Both commands take the same room, so that the header can say the longer one in place once
  // the first shot is taken, without moving what follows.
  return "# A session of vortelan, recorded in its window: each key byte at the time the game\n"
         "# took it, in ms since the start. Replay it with:\n"
         "#   " +
         command + std::string(with_shots_.size() - command.size(), ' ') + "\n";
}

void SessionRecorder::line(std::uint64_t time_ns, const std::string& command) {
  if (!failed_ && !sink_->write(script_time(time_ns) + " " + command + "\n")) failed_ = true;
}

void SessionRecorder::key_byte(std::uint64_t time_ns, std::uint8_t byte) {
  line(time_ns, key_byte_command(byte));
}

void SessionRecorder::shot(std::uint64_t time_ns, const std::string& name) {
  // After an earlier failure shots_ stays false, so replay_command() keeps matching the header
  // already written.
  if (!shots_ && !failed_) {
    shots_ = true;
    if (!sink_->write_over_start(header(with_shots_))) failed_ = true;
  }
  line(time_ns, "shot " + name);
}

bool SessionRecorder::finish(std::uint64_t time_ns, std::string& error) {
  line(time_ns, "end");
  // Checked after the end line, so that a failure to write that line also prevents the commit.
  if (failed_) {
    error = sink_->error();
    return false;
  }
  return sink_->commit(error);
}

}  // namespace vortelan::realtime
