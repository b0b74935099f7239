/*
 * Records a session into a part file that gets its real name only at commit. record_to_file checks
 * the target, creates the part file and passes it in a sink to the SessionRecorder. The sink
 * flushes each piece of text as it is written, so a session that ends without a commit leaves its
 * part file behind.
 */
#include "host/windows/recording_file.hpp"

#include <windows.h>

#include "host/windows/system_error.hpp"
#include "host/windows/text.hpp"

namespace vortelan::windows {

namespace {

class WindowsRecordingSink final : public realtime::RecordingSink {
 public:
  WindowsRecordingSink(std::wstring target, std::wstring part, HANDLE file)
      : target_(std::move(target)), part_(std::move(part)), file_(file) {}
  ~WindowsRecordingSink() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }

  bool write(std::string_view text) override {
    if (!put(text)) return false;
    written_ += text.size();
    return true;
  }

  bool write_over_start(std::string_view text) override {
    // The new text must fit over what is there. With 100 bytes written, 20 may replace the first
    // 20; the position then returns to 100 so the next write appends.
    if (text.size() > written_) return false;
    LARGE_INTEGER start{}, end{};
    end.QuadPart = static_cast<LONGLONG>(written_);
    return SetFilePointerEx(file_, start, nullptr, FILE_BEGIN) != 0 && put(text) &&
           SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) != 0;
  }

  bool commit(std::string& error) override {
    // Closed before the move, which Windows would refuse while this handle, opened without
    // FILE_SHARE_DELETE, is held.
    const bool closed = CloseHandle(file_) != 0;
    // Keeps the destructor from closing the handle again.
    file_ = INVALID_HANDLE_VALUE;
    if (!closed || MoveFileExW(part_.c_str(), target_.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
      error = "cannot put the recording in place at " + utf8(target_) + " (" +
              last_error_message() + "); it is kept in " + utf8(part_);
      return false;
    }
    return true;
  }

  std::string error() const override { return error_; }

 private:
  bool put(std::string_view text) {
    DWORD done = 0;
    if (WriteFile(file_, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) == 0 ||
        done != text.size() || FlushFileBuffers(file_) == 0) {
      error_ = "cannot write " + utf8(part_) + " (" + last_error_message() + ")";
      return false;
    }
    return true;
  }

  std::wstring target_;
  std::wstring part_;
  HANDLE file_;
  std::size_t written_ = 0;
  std::string error_;
};

}  // namespace

std::unique_ptr<realtime::SessionRecorder> record_to_file(const std::string& path,
                                                          std::string& error) {
  const std::wstring target = utf16(path);
  // Tested now because the target is not touched until commit, when a refusal would come after the
  // whole session.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = "cannot record into " + path + ": it is a folder";
    return nullptr;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    error = "cannot record into " + path + ": it is read-only";
    return nullptr;
  }
  // A name of its own beside the target, never a file that is there already.
  std::wstring part;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Tries 0 to 99 while names are taken: if game.rec.1234-0.part exists, game.rec.1234-1.part is
  // next. Another error ends the search, as a new number would not help.
  for (int n = 0; n < 100 && file == INVALID_HANDLE_VALUE; ++n) {
    part = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n) +
           L".part";
    file = CreateFileW(part.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot write " + utf8(part) + " (" + last_error_message() + ")";
    return nullptr;
  }
  return std::make_unique<realtime::SessionRecorder>(
      std::make_unique<WindowsRecordingSink>(target, part, file), path);
}

}  // namespace vortelan::windows
