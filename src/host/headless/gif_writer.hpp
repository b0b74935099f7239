#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/files/output.hpp"
#include "host/picture/screen_pixels.hpp"

struct GifFileType;

namespace vortelan::headless {

// The run as an animated GIF that loops: a frame whenever the screen changed, each held for as
// long as the screen showed it. GIF delays count hundredths of a second; a frame starts at the
// hundredth in which its screen appeared, so rounding never adds up over a run, and of the
// screens within one hundredth only the last is kept. Each frame holds only the rectangle that
// changed. Frames are written as the run goes; one is written once the next one's time is known.
class GifRecorder {
 public:
  explicit GifRecorder(files::Output& file);
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;
  ~GifRecorder();

  // Writes the GIF's header; false with error() set when the encoder fails.
  bool start();
  // The screen shows image from this time on; times do not decrease.
  void screen(std::uint64_t time_ns, const picture::IndexedScreen& image);
  // The run ended at this time. A last screen that was shown for less than a hundredth is left
  // out, unless it is the only one.
  bool finish(std::uint64_t end_ns);

  const std::string& error() const { return error_; }

 private:
  void emit(const picture::IndexedScreen& image, std::uint64_t delay);
  void frame(int left, int top, int width, int height, const picture::IndexedScreen& image,
             int delay);
  bool check(int result);

  files::Output& file_;
  GifFileType* gif_ = nullptr;
  std::unique_ptr<picture::IndexedScreen> shown_;    // what the frames written so far show
  std::unique_ptr<picture::IndexedScreen> pending_;  // the screen not yet written, from pending_at_
  std::uint64_t pending_at_ = 0;                     // in hundredths
  bool have_pending_ = false;
  bool have_frames_ = false;
  std::string error_;
};

}  // namespace vortelan::headless
