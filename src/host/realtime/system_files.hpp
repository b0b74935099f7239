#pragma once

#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "host/picture/screen_pixels.hpp"
#include "host/realtime/file_read.hpp"
#include "host/realtime/session_recorder.hpp"
#include "host/scores/stored_scores.hpp"

namespace vortelan::realtime {

// The files a windowed host keeps, in its system's folders and with its system's calls. Paths
// are UTF-8, as messages show them.
class SystemFiles : public scores::ScoresPlace {
 public:
  virtual ~SystemFiles() = default;

  // Where the settings file is; empty when the system gives no place for it.
  virtual std::string settings_path() = 0;
  // A small file that the program keeps, up to a byte past `most`: opened without waiting, and
  // read only if it is a regular file.
  virtual FileRead read_file(const std::string& path, std::size_t most) = 0;
  // Writes the text whole or not at all, making the file's folder if it is not there; false,
  // with the reason, if it could not. A link stays a link, and the file it names is written.
  virtual bool write_file(const std::string& path, std::string_view text, std::string& error) = 0;
  // What the path names, as a key that two paths share exactly when they name one file or
  // folder, existing or yet to be made (through links, and as the system compares names);
  // empty when that cannot be told, which is never the same as anything.
  virtual std::string identity_of(const std::string& path) = 0;

  // The best scores' file (scores_path), and renaming and finding files: scores::ScoresPlace's.
  // The scores are read and written as the settings are, with read_file and write_file.
  scores::ScoresRead read_scores(const std::string& path) final;
  bool write_scores(const std::string& path, std::string_view text, std::string& error) final;

  // Where screenshots go, the folder made or not; empty when the system gives no place.
  virtual std::string screenshots_path() = 0;
  // The folder for screenshots, made if it is not there; empty, with the reason, if it cannot
  // be had.
  virtual std::string screenshot_folder(std::string& error) = 0;
  // The path of a file in a folder.
  virtual std::string path_in(const std::string& folder, const std::string& name) = 0;
  // The local time now, to name a screenshot.
  virtual std::tm local_time() = 0;
  // The screen as a 320x200 PNG in the colours of mode 5, appearing whole or not at all;
  // false, with the reason, if it could not be written.
  virtual bool write_png(const std::string& path, picture::Screen screen, std::string& error) = 0;

  // A recording into a file, growing line by line beside it, each line on disk as soon as it
  // is written, and put in place at the end; nothing, with the reason, when the file can never
  // be written (a folder, say), before anything else happens.
  virtual std::unique_ptr<SessionRecorder> record_to_file(const std::string& path,
                                                          std::string& error) = 0;
};

}  // namespace vortelan::realtime
