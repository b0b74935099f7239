#pragma once

#include <cstdint>

#include "host/model/model_pc.hpp"
#include "host/realtime/run_clock.hpp"
#include "host/web/key_queue.hpp"

namespace vortelan::web {

// The modelled PC inside a web page. Its time is the run's clock, which stands still while the
// page says so; its keys come from the page's inputs through the key queue, its screen goes to
// a canvas and its speaker to Web Audio. The game's blocking loops stay as they are: when the
// game waits, the run is suspended (ASYNCIFY) and the browser runs until the next tick or the
// next key, whichever comes first.
class WebPc final : public model::ModelPc {
 public:
  WebPc(std::uint32_t start_tick, const realtime::RunClock& clock, KeyQueue& keys)
      : ModelPc(start_tick), clock_(clock), keys_(keys) {}

 protected:
  void arrive() override;
  void wait(std::uint64_t next_tick_ns) override;
  void speaker_changed(const model::SpeakerEvent& event) override;
  void video_mode_changed(VideoMode mode) override;
  void program_exiting(std::uint8_t code) override;

 private:
  void present();

  const realtime::RunClock& clock_;
  KeyQueue& keys_;
  // The page paints only while the game is suspended, so the screen is drawn onto the canvas
  // once, just before the game yields, however often the game changed it since.
  bool screen_pending_ = true;
  std::uint8_t rgba_[320 * 200 * 4] = {};
};

}  // namespace vortelan::web
