/*
 * Lets a session recorder write into a file on disk. The sink's output has to pass its check and
 * be opened before a recorder is built around it; text is then appended piece by piece, the
 * beginning may be overwritten in place, and a commit finishes the file.
 */
#include "host/sdl/recording_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/files/output.hpp"

namespace vortelan::sdl {

namespace {

class FileSink final : public realtime::RecordingSink {
 public:
  explicit FileSink(const std::string& path) : output_(path) {}

  bool start(std::string& error) {
    if (!output_.check() || !output_.open()) {
      error = output_.error();
      return false;
    }
    return true;
  }

  bool write(std::string_view text) override { return output_.write(text) && output_.flush(); }

  // Overwrites as many bytes as text has and shifts nothing: 20 bytes over a file of 100 leave
  // bytes 20 to 99 as they were. The seek back to the end lets the next write append instead of
  // landing just behind the new start.
  bool write_over_start(std::string_view text) override {
    std::FILE* file = output_.stream();
    if (file == nullptr) return false;
    if (std::fseek(file, 0, SEEK_SET) != 0 ||
        std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fseek(file, 0, SEEK_END) != 0 || std::fflush(file) != 0) {
      over_start_error_ = "cannot write " + output_.path() + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }

  bool commit(std::string& error) override {
    if (!output_.finish() || !output_.commit(files::Output::OnFailure::keep_temporary)) {
      error = output_.error();
      return false;
    }
    return true;
  }

  std::string error() const override {
    return over_start_error_.empty() ? output_.error() : over_start_error_;
  }

 private:
  files::Output output_;
  std::string over_start_error_;
};

}  // namespace

std::unique_ptr<realtime::SessionRecorder> record_to_file(const std::string& path,
                                                          std::string& error) {
  auto sink = std::make_unique<FileSink>(path);
  if (!sink->start(error)) return nullptr;
  // The replay names the file wherever it is run from.
  std::error_code failure;
  const std::filesystem::path absolute = std::filesystem::absolute(path, failure);
  // When no absolute path can be made, the path goes in as it was given.
  return std::make_unique<realtime::SessionRecorder>(
      std::move(sink), failure ? path : absolute.lexically_normal().string());
}

}  // namespace vortelan::sdl
