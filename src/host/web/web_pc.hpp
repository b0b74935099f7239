#pragma once

#include <cstdint>

#include "host/model/model_pc.hpp"

namespace vortelan::web {

// The modelled PC inside a web page. Its time is the page's clock from the start of the run,
// its keys come from the page's key events, its screen goes to a canvas and its speaker to
// Web Audio. The game's blocking loops stay as they are: when the game waits, the run is
// suspended (ASYNCIFY) and the browser runs until the next tick or the next key, whichever
// comes first.
class WebPc final : public model::ModelPc {
 public:
  explicit WebPc(std::uint32_t start_tick) : ModelPc(start_tick) {}

 protected:
  void arrive() override;
  void wait(std::uint64_t next_tick_ns) override;
  void speaker_changed(const model::SpeakerEvent& event) override;
  void video_mode_changed(VideoMode mode) override;
  void program_exiting(std::uint8_t code) override;

 private:
  void present();

  // The page paints only while the game is suspended, so the screen is drawn onto the canvas
  // once, just before the game yields, however often the game changed it since.
  bool screen_pending_ = true;
  std::uint8_t rgba_[320 * 200 * 4] = {};
};

}  // namespace vortelan::web
