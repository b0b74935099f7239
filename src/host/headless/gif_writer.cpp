/*
 * Encodes a changing screen as a looping GIF with giflib, passing the bytes to a files::Output as
 * they are produced. screen holds back the newest picture until a later, different one, or finish,
 * settles how long it was shown. emit then cuts it down to the rectangle that changed, and frame
 * writes that. start has to succeed before pictures are given, and finish comes last. The first
 * error is kept in error_, and frames after it are skipped.
 */
#include "host/headless/gif_writer.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace vortelan::headless {

namespace {

// Dividing by this cuts the rest off: 20 ms and 27 ms both fall in hundredth 2.
constexpr std::uint64_t ns_per_hundredth = 10'000'000;
constexpr int longest_delay = 0xFFFF;  // a delay is a 16-bit count

// giflib calls this for its output, with UserData being the pointer given to EGifOpen. It takes a
// count other than the one it asked for as a failed write, hence 0 on failure.
int write_bytes(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* file = static_cast<files::Output*>(gif->UserData);
  return file->write({bytes, static_cast<std::size_t>(count)}) ? count : 0;
}

// GifErrorString gives null for a code it does not know, so the number is shown instead.
std::string reason(int error) {
  const char* text = GifErrorString(error);
  return text != nullptr ? text : "GIF encoder error " + std::to_string(error);
}

}  // namespace

GifRecorder::GifRecorder(files::Output& file)
    : file_(file),
      shown_(std::make_unique<picture::IndexedScreen>()),
      pending_(std::make_unique<picture::IndexedScreen>()) {}

// Closing may still write to file_, so the file must outlive the recorder. After finish the
// pointer is null and nothing is closed twice.
GifRecorder::~GifRecorder() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

// Tells whether everything up to now went well, so once an error is recorded even a successful
// call gives false and the first reason is kept.
bool GifRecorder::check(int result) {
  if (result == GIF_OK || !error_.empty()) return error_.empty();
  // The file's own reason, when it was the writing that failed, says more than the encoder's.
  error_ = !file_.error().empty()
               ? file_.error()
               : "cannot write " + file_.path() + ": " + reason(gif_ != nullptr ? gif_->Error : 0);
  return false;
}

bool GifRecorder::start() {
  int error = 0;
  gif_ = EGifOpen(&file_, write_bytes, &error);
  if (gif_ == nullptr) {
    error_ = "cannot write " + file_.path() + ": " + reason(error);
    return false;
  }
  // Selects GIF89a, to which the loop and delay extensions belong. It has to come before the
  // screen description, which writes the version.
  EGifSetGifVersion(gif_, true);
  GifColorType colours[4];
  for (int i = 0; i < 4; ++i) {
    colours[i] = {model::mode5_colours[i].r, model::mode5_colours[i].g, model::mode5_colours[i].b};
  }
  ColorMapObject* map = GifMakeMapObject(4, colours);
  if (map == nullptr) {
    error_ = "cannot write " + file_.path() + ": out of memory";
    return false;
  }
  const bool described = check(EGifPutScreenDesc(gif_, picture::width, picture::height, 8, 0, map));
  // giflib made its own copy of the map, so this one is released whether or not the call
  // succeeded.
  GifFreeMapObject(map);
  if (!described) return false;
  // Loop for ever.
  static const GifByteType loop[] = {1, 0, 0};
  return check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE)) &&
         check(EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0")) &&
         check(EGifPutExtensionBlock(gif_, 3, loop)) && check(EGifPutExtensionTrailer(gif_));
}

void GifRecorder::screen(std::uint64_t time_ns, const picture::IndexedScreen& image) {
  const std::uint64_t at = time_ns / ns_per_hundredth;
  // Within the same hundredth the new picture simply replaces the pending one. In a later
  // hundredth an equal picture changes nothing, so the pending one keeps its start and its time
  // grows.
  if (have_pending_ && at != pending_at_) {
    if (image == *pending_) return;
    emit(*pending_, at - pending_at_);
  }
  *pending_ = image;
  pending_at_ = at;
  have_pending_ = true;
}

void GifRecorder::emit(const picture::IndexedScreen& image, std::uint64_t delay) {
  // The bounds start inside out, so the first changed row sets all four, and a right still at -1
  // means that no row changed.
  int left = picture::width, top = picture::height, right = -1, bottom = -1;
  for (int y = 0; y < picture::height; ++y) {
    const std::uint8_t* now = image.data() + y * picture::width;
    // With no frame written yet the whole row counts as changed, which makes the first frame cover
    // the full screen.
    int first = 0;
    int last = picture::width - 1;
    if (have_frames_) {
      // Most rows are as the frame before left them: each is compared whole, and a changed
      // one is looked at from both ends for its first and last changed pixel.
      const std::uint8_t* before = shown_->data() + y * picture::width;
      if (std::memcmp(now, before, picture::width) == 0) continue;
      while (now[first] == before[first]) ++first;
      while (now[last] == before[last]) --last;
    }
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  // A screen that ends up as the frame before still needs a frame to hold its time.
  if (right < 0) left = right = top = bottom = 0;
  // The body runs at least once, so a delay of 0 still gives a frame. A delay of 70000 becomes a
  // frame of 65535 and a one-pixel frame of 4465.
  do {
    const int part = static_cast<int>(std::min<std::uint64_t>(delay, longest_delay));
    frame(left, top, right - left + 1, bottom - top + 1, image, part);
    delay -= static_cast<std::uint64_t>(part);
    // What is left of a long delay is held by an unchanged pixel.
    left = right = top = bottom = 0;
  } while (delay > 0);
  *shown_ = image;
  have_frames_ = true;
}

void GifRecorder::frame(int left, int top, int width, int height,
                        const picture::IndexedScreen& image, int delay) {
  if (!error_.empty()) return;
  // Leaving the previous frame in place is what allows a frame to hold just the changed rectangle.
  GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
  if (!check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, length, extension))) return;
  if (!check(EGifPutImageDesc(gif_, left, top, width, height, false, nullptr))) return;
  GifPixelType line[picture::width];
  for (int y = top; y < top + height; ++y) {
    // EGifPutLine takes a writable row, so the pixels are copied out of the const image.
    std::copy_n(image.begin() + y * picture::width + left, width, line);
    if (!check(EGifPutLine(gif_, line, width))) return;
  }
}

bool GifRecorder::finish(std::uint64_t end_ns) {
  if (gif_ == nullptr) return false;
  const std::uint64_t end = end_ns / ns_per_hundredth;
  // If the only screen appeared at 0 and the run ended after 4 ms, both times are hundredth 0, and
  // the screen is still written, with delay 0.
  if (have_pending_ && (end > pending_at_ || !have_frames_)) emit(*pending_, end - pending_at_);
  have_pending_ = false;
  int error = 0;
  // This releases the encoder, so the error comes back through a variable of its own and gif_ is
  // cleared right after.
  const int closed = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (closed != GIF_OK && error_.empty()) {
    error_ = !file_.error().empty() ? file_.error()
                                    : "cannot write " + file_.path() + ": " + reason(error);
  }
  return error_.empty();
}

}  // namespace vortelan::headless
