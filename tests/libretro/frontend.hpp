#pragma once

#include <libretro-common/libretro.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vortelan::testing {

// A small libretro frontend for tests: loads the core from its shared object, starts it with
// no content and runs it frame by frame, keeping what it shows and plays and what it asks of
// the frontend. One at a time in a process, as the core's API is global.
class Frontend {
 public:
  explicit Frontend(bool bitmasks = true, std::map<std::string, std::string> options = {});
  ~Frontend();
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  // Runs frames with the pad's buttons (bits of RETRO_DEVICE_ID_JOYPAD_* ids) held.
  void run(std::uint16_t buttons = 0, int frames = 1);
  // Holds the buttons for `held` frames, then lets go for `after` frames.
  void press(std::uint16_t buttons, int held = 3, int after = 3);
  void key(unsigned keycode, bool down);

  std::vector<std::uint8_t> save();
  bool load(const std::vector<std::uint8_t>& state);
  void reset();
  // The save memory, as the frontend writes it to its save file; and the file put into it, as
  // the frontend does after loading the core (as much of it as fits).
  std::vector<std::uint8_t> save_file() const;
  void load_save_file(const std::vector<std::uint8_t>& file);
  void set_option(const std::string& key, const std::string& value);

  // The last frame, as colour numbers 0 to 3 of the game's palette (-1 for any other colour).
  std::vector<int> screen() const;
  std::vector<std::uint32_t> pixels;  // XRGB8888, the last frame
  bool keep_pictures = true;          // false: a benchmark times the core's work alone
  unsigned width = 0, height = 0;
  std::size_t pitch = 0;
  int video_frames = 0;
  std::vector<std::int16_t> audio;         // every stereo pair so far
  std::vector<std::size_t> audio_batches;  // the pairs of each batch
  int single_samples = 0;                  // sent one pair at a time
  retro_system_av_info av{};
  retro_system_info info{};

  // What the core asked of the frontend.
  bool shutdown_asked = false;
  bool no_game_supported = false;
  retro_pixel_format pixel_format = RETRO_PIXEL_FORMAT_0RGB1555;
  std::vector<retro_input_descriptor> descriptors;
  std::vector<std::string> descriptor_texts;
  std::map<std::string, std::vector<std::string>> option_values;  // key: the values offered
  std::map<std::string, std::string> option_defaults;
  std::vector<unsigned> state_calls;  // the ids the core read in the last frame
  std::vector<std::string> log;
  std::vector<std::string> messages;  // the notices, as the frontend would show them

 private:
  friend struct Callbacks;
  void* handle_ = nullptr;
  bool bitmasks_;
  std::map<std::string, std::string> options_;
  bool options_updated_ = false;
  std::uint16_t buttons_ = 0;
  retro_keyboard_event_t keyboard_ = nullptr;

  struct Api;
  Api* api_;
};

// The colour number of an XRGB8888 pixel in the game's four colours, -1 for another colour.
int colour_number(std::uint32_t pixel);

}  // namespace vortelan::testing
