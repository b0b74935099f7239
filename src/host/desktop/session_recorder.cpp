/*
 * Records a session as text, one timed command per line, in a ".part" file that is renamed when
 * finished. create opens it and writes the heading, key_byte and shot add lines, and finish writes
 * the end line and moves the file into place. Nothing may be added after finish, which gives up
 * the file handle. A recorder destroyed without finish deletes its partial file.
 */
#include "host/desktop/session_recorder.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/keyboard.hpp"

namespace vortelan::desktop {

namespace {

std::string reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string script_time(std::uint64_t time_ns) {
  // Adding 999 rounds up: 1234567 ns becomes 1235 us, written "1.235", while 2000000 ns stays
  // "2.000".
  const std::uint64_t us = (time_ns + 999) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(us / 1000),
                static_cast<unsigned long long>(us % 1000));
  return text;
}

std::string key_byte_command(std::uint8_t byte) {
  const char* key = nullptr;
  // With the break bit masked off, press and release of a key reach the same case; the bit then
  // chooses "up" or "down".
  switch (byte & ~scan_break_bit) {
    case scan_space:
      key = "space";
      break;
    case scan_escape:
      key = "esc";
      break;
    case scan_1:
      key = "1";
      break;
    case scan_2:
      key = "2";
      break;
    default:
      break;
  }
  if (key != nullptr) return std::string((byte & scan_break_bit) != 0 ? "up " : "down ") + key;
  char text[16];
  std::snprintf(text, sizeof text, "byte %02X", byte);
  return text;
}

std::unique_ptr<SessionRecorder> SessionRecorder::create(const std::string& path,
                                                         std::string& error) {
  // Kept in the same folder as the target, so that the final rename need not cross file systems.
  const std::string part = path + ".part";
  std::FILE* file = std::fopen(part.c_str(), "w");
  if (file == nullptr) {
    error = reason("cannot write", part);
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  auto recorder = std::unique_ptr<SessionRecorder>(new SessionRecorder(path, part, file));
  std::fputs(
      "# A session of vortelan, recorded in its window: each key byte at the time the game\n"
      "# took it, in ms since the start. Replay it with: vortelan --headless FILE\n",
      file);
  return recorder;
}

SessionRecorder::SessionRecorder(std::string path, std::string part, std::FILE* file)
    : path_(std::move(path)), part_(std::move(part)), file_(file) {}

SessionRecorder::~SessionRecorder() {
  if (file_ != nullptr) {
    std::fclose(file_);
    std::remove(part_.c_str());
  }
}

void SessionRecorder::line(std::uint64_t time_ns, const std::string& command) {
  std::fprintf(file_, "%s %s\n", script_time(time_ns).c_str(), command.c_str());
}

void SessionRecorder::key_byte(std::uint64_t time_ns, std::uint8_t byte) {
  line(time_ns, key_byte_command(byte));
}

void SessionRecorder::shot(std::uint64_t time_ns, const std::string& name) {
  line(time_ns, "shot " + name);
}

bool SessionRecorder::finish(std::uint64_t time_ns, std::string& error) {
  line(time_ns, "end");
  std::FILE* file = file_;
  // Cleared at once, so the destructor neither closes the file again nor removes anything.
  file_ = nullptr;
  // fflush hands the buffered lines to the system and fsync waits for the disk. Both come before
  // the rename, so the final name is not given to a script still unwritten.
  const bool written = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  if (std::fclose(file) != 0 || !written) {
    error = reason("cannot write", part_);
    std::remove(part_.c_str());
    return false;
  }
  if (std::rename(part_.c_str(), path_.c_str()) != 0) {
    error = reason("cannot put the recording in place at", path_);
    std::remove(part_.c_str());
    return false;
  }
  return true;
}

}  // namespace vortelan::desktop
