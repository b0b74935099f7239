#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vortelan::realtime {

// A time in a script: ms since the start with three decimals. The game's times are whole
// microseconds already; any finer part is rounded up, since a replayed byte must never reach
// the game before the moment it was seen.
std::string script_time(std::uint64_t time_ns);

// The command that hands the byte to the keyboard: down/up with the key's name for the four
// keys the game knows, the byte in hex for any other.
std::string key_byte_command(std::uint8_t byte);

// A word for a POSIX shell, quoted only where it needs to be.
std::string shell_word(std::string_view word);

// Where a recording goes, line by line: each line is on disk before the next is written, and
// the whole is put in place at the end. Each host fills it with its system's files.
class RecordingSink {
 public:
  virtual ~RecordingSink() = default;
  // Appends the text and pushes it to disk; false once a write has failed.
  virtual bool write(std::string_view text) = 0;
  // Writes over the start of what was written, as long as it was.
  virtual bool write_over_start(std::string_view text) = 0;
  // Puts the recording in place; false with the reason (naming the partial file if it is
  // kept) in error.
  virtual bool commit(std::string& error) = 0;
  // Why the last write failed.
  virtual std::string error() const = 0;
};

// Writes a session as a script for the headless host: the key bytes at the times the game
// took them, the screenshots taken, and the end. Its first lines say the command that
// replays it as recorded, with a folder for its shots once it holds any.
class SessionRecorder {
 public:
  // replay_path: the recording's path as the replaying command names it.
  SessionRecorder(std::unique_ptr<RecordingSink> sink, const std::string& replay_path);
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  void key_byte(std::uint64_t time_ns, std::uint8_t byte);
  void shot(std::uint64_t time_ns, const std::string& name);
  // Ends the script at the time and puts it in place; false, with the reason, if that failed.
  bool finish(std::uint64_t time_ns, std::string& error);

  // The command that replays the recording, as its header says it now.
  const std::string& replay_command() const { return shots_ ? with_shots_ : without_shots_; }

 private:
  void line(std::uint64_t time_ns, const std::string& command);
  std::string header(const std::string& command) const;

  std::unique_ptr<RecordingSink> sink_;
  std::string without_shots_;
  std::string with_shots_;
  bool shots_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace vortelan::realtime
