#pragma once

#include <cstdint>

#include "host/model/model_pc.hpp"
#include "host/picture/screen_pixels.hpp"
#include "host/web/web_page.hpp"

namespace vortelan::web {

// The modelled PC inside a web page. Its time is the run's clock, which stands still while the
// page says so; its keys come from the page's inputs through the key queue, its screen goes to
// a canvas, with the pause's word and the page's notices over it, and its speaker to Web
// Audio; each finished game goes to the best scores. The game's blocking loops stay as they
// are: when the game waits, the run is suspended (ASYNCIFY) and the browser runs until the
// next tick, the next key or a notice's end, whichever comes first.
class WebPc final : public model::ModelPc {
 public:
  WebPc(std::uint32_t start_tick, Page& page)
      : ModelPc(start_tick), clock_(*page.clock), keys_(page.keys), page_(page) {}

 protected:
  void arrive() override;
  void wait(std::uint64_t next_tick_ns) override;
  void speaker_changed(const model::SpeakerEvent& event) override;
  void video_mode_changed(VideoMode mode) override;
  void program_exiting(std::uint8_t code) override;
  void game_finished(std::uint16_t mode, std::uint32_t score) override;

 private:
  // Whether anything is to show over the game's picture now.
  bool overlaid() const;
  // The picture is to be drawn again when the page changed what shows over it.
  void note_page_changes();
  void present();

  const realtime::RunClock& clock_;
  KeyQueue& keys_;
  Page& page_;
  bool overlay_shown_ = false;
  picture::IndexedScreen shown_{};
  // The page paints only while the game is suspended, so the screen is drawn onto the canvas
  // once, just before the game yields, however often the game changed it since.
  bool screen_pending_ = true;
  std::uint8_t rgba_[320 * 200 * 4] = {};
};

}  // namespace vortelan::web
