#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace vortelan::desktop {

// A time in a script: ms since the start with three decimals. The game's times are whole
// microseconds already; any finer part is rounded up, since a replayed byte must never reach
// the game before the moment it was seen.
std::string script_time(std::uint64_t time_ns);

// The command that hands the byte to the keyboard: down/up with the key's name for the four
// keys the game knows, the byte in hex for any other.
std::string key_byte_command(std::uint8_t byte);

// Writes a session as a script for the headless host: the key bytes at the times the game
// took them, the screenshots taken, and the end. The script grows in a file beside the one
// asked for, which takes its place only once complete.
class SessionRecorder {
 public:
  // Nothing, with the reason in error, when the file cannot be written.
  static std::unique_ptr<SessionRecorder> create(const std::string& path, std::string& error);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  void key_byte(std::uint64_t time_ns, std::uint8_t byte);
  void shot(std::uint64_t time_ns, const std::string& name);
  // Ends the script at the time and puts it in place; false, with the reason, if that failed.
  bool finish(std::uint64_t time_ns, std::string& error);

  const std::string& path() const { return path_; }

 private:
  SessionRecorder(std::string path, std::string part, std::FILE* file);
  void line(std::uint64_t time_ns, const std::string& command);

  std::string path_;
  std::string part_;
  std::FILE* file_;
};

}  // namespace vortelan::desktop
