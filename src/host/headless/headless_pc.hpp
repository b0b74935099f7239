#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "host/files/output.hpp"
#include "host/headless/gif_writer.hpp"
#include "host/headless/script_commands.hpp"
#include "host/headless/trace.hpp"
#include "host/headless/wav_writer.hpp"
#include "host/model/virtual_pc.hpp"
#include "host/picture/screen_pixels.hpp"

namespace vortelan::headless {

// The output of each shot the script takes, by its name.
using ShotOutputs = std::map<std::string, files::Output*, std::less<>>;

// Where a run's outputs go; each one is optional.
struct Recorders {
  const ShotOutputs* shots = nullptr;  // none: shots are not saved
  Trace* trace = nullptr;
  files::Output* trace_file = nullptr;  // where the trace's lines go as the run goes
  WavRecorder* wav = nullptr;
  GifRecorder* gif = nullptr;
};

// The PC of a headless run: virtual time, the script's commands, and the recorders fed from
// what the program does.
class HeadlessPc final : public model::VirtualPc {
 public:
  // The commands are taken from `commands`, which must outlive the PC, as the run needs them.
  HeadlessPc(std::uint32_t start_tick, Recorders recorders, const ScriptCommands& commands);

  // After run(): hands the recorders what was left when the run stopped, at time_ns().
  void finish_recording();
  // Why the run was cut short (a shot or the trace could not be written); empty if it was not.
  const std::string& failure() const { return failure_; }

 protected:
  void take_shot(const std::string& name) override;
  bool next_command(model::TimedCommand& command) override { return commands_.next(command); }
  void advancing(std::uint64_t to_ns) override;
  void speaker_changed(const model::SpeakerEvent& event) override;
  void video_mode_changed(VideoMode mode) override;
  void program_exiting(std::uint8_t code) override;

 private:
  void record_screen();
  void flush_trace();

  Recorders recorders_;
  CommandFeed commands_;
  picture::IndexedScreen image_{};
  std::string failure_;
};

}  // namespace vortelan::headless
