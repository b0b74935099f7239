/*
 * Feeds the recorders of a scripted run from the hooks of the virtual PC. Tones, video modes and
 * the exit are passed on as they are reported, the screen is looked at whenever time advances, and
 * a shot is encoded when it is taken. An output that cannot be written leaves its reason in
 * failure_ and stops the PC. finish_recording must follow the run to hand over what is left.
 */
#include "host/headless/headless_pc.hpp"

#include "host/picture/png.hpp"

namespace vortelan::headless {

namespace {
// The trace goes to its file in pieces of about this size.
constexpr std::size_t trace_piece = 64 * 1024;
}  // namespace

HeadlessPc::HeadlessPc(std::uint32_t start_tick, Recorders recorders,
                       const ScriptCommands& commands)
    : VirtualPc(start_tick), recorders_(std::move(recorders)), commands_(commands) {}

void HeadlessPc::take_shot(const std::string& name) {
  if (recorders_.shots == nullptr) return;
  const auto found = recorders_.shots->find(name);
  if (found == recorders_.shots->end()) return;
  files::Output& output = *found->second;
  // image_ is shared with record_screen, and both fill it afresh before using it.
  picture::capture_screen(*this, image_);
  std::vector<unsigned char> png;
  std::string error;
  if (!picture::encode_png(picture::indexed_image(image_), png, error)) {
    failure_ = "cannot write " + output.path() + ": the PNG encoder failed";
    stop();
  }
  // The shot waits under its temporary name for the end of the run.
  if (!output.open() || !output.write(png) || !output.finish()) {
    // Opening, writing and finishing stop at the first that fails, and the output holds the
    // reason.
    failure_ = output.error();
    stop();
  }
}

void HeadlessPc::advancing(std::uint64_t to_ns) {
  // The picture is stamped with time_ns(), not with to_ns, so it counts from the moment the PC has
  // now.
  record_screen();
  if (recorders_.wav != nullptr) recorders_.wav->known_until(to_ns);
  if (recorders_.trace != nullptr && recorders_.trace->pending_size() >= trace_piece) flush_trace();
}

void HeadlessPc::record_screen() {
  // With no GIF the PC is not asked for a change at all, and the screen is captured only after
  // one.
  if (recorders_.gif == nullptr || !take_screen_change()) return;
  picture::capture_screen(*this, image_);
  recorders_.gif->screen(time_ns(), image_);
}

// Needs a trace, which both callers check for. The pending lines are taken even when there is no
// file to receive them.
void HeadlessPc::flush_trace() {
  const std::string text = recorders_.trace->take();
  if (recorders_.trace_file != nullptr && !recorders_.trace_file->write(text)) {
    failure_ = recorders_.trace_file->error();
    stop();
  }
}

void HeadlessPc::speaker_changed(const model::SpeakerEvent& event) {
  if (recorders_.trace != nullptr) recorders_.trace->tone(event);
  if (recorders_.wav != nullptr) recorders_.wav->change(event);
}

void HeadlessPc::video_mode_changed(VideoMode mode) {
  if (recorders_.trace != nullptr) recorders_.trace->video(time_ns(), mode);
}

void HeadlessPc::program_exiting(std::uint8_t code) {
  if (recorders_.trace != nullptr) recorders_.trace->exit(time_ns(), code);
}

// Picks up a screen change since the last advance and the trace lines that did not fill a piece;
// without it they would be missing from the outputs.
void HeadlessPc::finish_recording() {
  record_screen();
  if (recorders_.trace != nullptr) flush_trace();
}

}  // namespace vortelan::headless
