// The libretro API: the game as a core that a frontend drives one frame at a time. It needs no
// content. See README.md beside this file for the frames, the input and the save states.
#include <libretro-common/libretro.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "draw/code_page_852.hpp"
#include "game/texts.hpp"
#include "host/libretro/frame_audio.hpp"
#include "host/libretro/game_runner.hpp"
#include "host/libretro/input_map.hpp"
#include "host/libretro/kept_scores.hpp"
#include "host/libretro/session.hpp"
#include "host/overlay/host_texts.hpp"
#include "host/picture/screen_pixels.hpp"

#ifndef VORTELAN_VERSION
// Stands in when the build defines no version; retro_get_system_info() reports it to the frontend.
#define VORTELAN_VERSION "unknown"
#endif

namespace vortelan::libretro {

namespace {

// set_options() declares the options under these keys and read_options() asks for them by the same
// ones, so the two must agree.
constexpr const char* language_key = "vortelan_language";
constexpr const char* filter_key = "vortelan_speaker_filter";

// The frontend's callbacks, kept by the retro_set_ functions below, which must have run before a
// game is loaded or a frame is run. frontend_log comes from retro_init() instead and may stay
// null.
retro_environment_t environment = nullptr;
retro_video_refresh_t video_refresh = nullptr;
retro_audio_sample_batch_t audio_batch = nullptr;
retro_input_poll_t input_poll = nullptr;
retro_input_state_t input_state = nullptr;
retro_log_printf_t frontend_log = nullptr;

// A message longer than 255 characters is cut. Without a frontend log, warnings and errors go to
// stderr and lesser messages are dropped.
void log(retro_log_level level, const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (frontend_log != nullptr) {
    frontend_log(level, "[Vortelan] %s\n", text);
  } else if (level >= RETRO_LOG_WARN) {
    std::fprintf(stderr, "[Vortelan] %s\n", text);
  }
}

// A notice for the player, shown by the frontend over the picture for about two seconds.
void notice(const std::string& utf8) {
  // The frontend counts a message's time in frames, not in seconds.
  retro_message message{utf8.c_str(), 2 * frames_per_second};
  environment(RETRO_ENVIRONMENT_SET_MESSAGE, &message);
}

// Writes one, two or three bytes for each character, which covers code points below 0x10000. For
// example, U+010D gives 0xC0 | 4 = 0xC4 and then 0x80 | 0x0D = 0x8D.
std::string utf8_of_cp852(const char* text) {
  std::string utf8;
  for (; *text != '\0'; ++text) {
    // A plain char may be signed, so without the cast the upper half of the code page would index
    // before the table.
    const char32_t c = code_page_852[static_cast<unsigned char>(*text)];
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | c >> 6);
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | c >> 12);
      utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

scores::Date today() {
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  // A std::tm counts years from 1900 and months from 0.
  return {day.tm_year + 1900, day.tm_mon + 1, day.tm_mday};
}

// Everything of a loaded game.
struct Core {
  Language language = Language::Slovenian;  // for the next start of the program
  model::SpeakerFilter filter = model::SpeakerFilter::on;
  bool bitmasks = false;
  bool shutdown_asked = false;
  unsigned long long runs = 0;  // frames the frontend has asked for since the start
  bool said_too_long = false;   // rewind asks for a state every frame

  GameRunner runner;
  Session loading;  // a state read, before the runner takes it; its room kept for the next
  FrameAudio audio{model::SpeakerFilter::on};
  keys::HeldKeys held;
  // Keyboard events add to it between frames and the pad adds to it in run(), which empties it
  // once the frame has taken the bytes.
  std::vector<std::uint8_t> bytes;  // for the coming frame
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(picture::pixel_count);
  bool pixels_stale = true;  // the screen is another since they were made
  std::vector<std::int16_t> samples;
  KeptScores scores;

  void read_options();
  void look_at_save_memory();
  // From the session's last frame: from its snapshot when it has one of this runner's, else
  // by replaying it. True for a snapshot.
  bool start(Session&& session, std::span<const std::uint8_t> snapshot = {});
  std::uint16_t read_pad();
  void run();
};

// Null while no game is loaded. The entry points that need a game test it first, as the frontend
// may call them at such a time.
std::unique_ptr<Core> core;

const char* option(const char* key) {
  retro_variable variable{key, nullptr};
  if (!environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable)) return nullptr;
  return variable.value;
}

void Core::read_options() {
  const Language before = language;
  if (const char* value = option(language_key)) language_from_code(value, language);
  // retro_load_game() reads the options before any frame has run. A language that differs from the
  // default there is simply the one the game starts in, so no notice is due.
  if (language != before && runs > 0) {
    notice(utf8_of_cp852(overlay::host_texts(language).from_the_next_start));
  }
  if (const char* value = option(filter_key)) {
    // Any value but "disabled" leaves the filter on.
    filter =
        std::strcmp(value, "disabled") == 0 ? model::SpeakerFilter::off : model::SpeakerFilter::on;
  }
  audio.set_filter(filter);
}

bool Core::start(Session&& session, std::span<const std::uint8_t> snapshot) {
  // When restore() returns false the same session goes on to restart(), so a failed restore() must
  // leave it usable.
  const bool restored = !snapshot.empty() && runner.restore(std::move(session), snapshot);
  if (!restored) runner.restart(std::move(session));
  // The sound is set to the session's frame before it gets the speaker events that the restore or
  // the replay left behind.
  audio.start(runner.session().frames());
  for (const model::SpeakerEvent& event : runner.take_speaker_events()) audio.change(event);
  // The game may believe other keys are down than the player now holds. If the session has Space
  // down and nothing holds it, the next change of the keys sends its break code.
  held.game_holds(runner.session().held());
  pixels_stale = true;
  // Bytes gathered for the session that was left must not reach this one.
  bytes.clear();
  // A session that had ended was the frontend's to close, when it did.
  shutdown_asked = runner.exited();
  said_too_long = false;
  return restored;
}

void Core::look_at_save_memory() {
  std::string why;
  if (scores.look(why) == save_memory::Found::damaged) {
    log(RETRO_LOG_WARN,
        "the best scores in the save memory cannot be understood (%s); they are kept aside in "
        "its second half, and new scores are started",
        why.c_str());
    notice("The best scores could not be read: they are kept aside, and new ones are started.");
  }
}

// Both ways give one bit for each button, at the place of its libretro id: Start has id 3 and so
// the value 8. The caller need not know which way was taken.
std::uint16_t Core::read_pad() {
  if (bitmasks) {
    return static_cast<std::uint16_t>(
        input_state(0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_MASK));
  }
  std::uint16_t buttons = 0;
  for (const PadButton& button : pad_buttons) {
    if (input_state(0, RETRO_DEVICE_JOYPAD, 0, button.id) != 0) {
      buttons |= std::uint16_t(1u << button.id);
    }
  }
  return buttons;
}

// Runs one frame: options and save memory first, then input, the game itself, scores, picture and
// sound. The input must be gathered before run_frame(), and what the frame produced is taken only
// after it.
void Core::run() {
  bool updated = false;
  if (environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated) read_options();

  // The frontend puts its save file into the save memory after the load, before a frame.
  look_at_save_memory();

  input_poll();
  // Bytes from keyboard events are already waiting here, and the pad's changes are added after
  // them.
  hold_pad(held, read_pad(), bytes);
  for (const std::uint8_t byte : bytes) {
    log(RETRO_LOG_DEBUG, "run %llu, frame %u: key byte 0x%02X", runs, runner.session().frames(),
        byte);
  }
  runner.run_frame(bytes);
  bytes.clear();
  for (const GameRunner::FinishedGame& game : runner.take_finished_games()) {
    log(RETRO_LOG_INFO, "frame %u: a %s game ended, scoring %u", game.frame,
        game.mode == Cancer ? "cancer" : "normal", game.score);
    scores.finished(game);
  }
  if (runner.exited()) {
    // The date is passed as a function, so the clock is read only if the scores call it.
    scores.keep_all(today);
  } else {
    scores.at(runner.session().frames(), today);
  }
  // These must reach the sound before render_frame() below, or this frame would be rendered
  // without its own changes.
  for (const model::SpeakerEvent& event : runner.take_speaker_events()) audio.change(event);

  // Most frames show what the last one did.
  if (runner.pc().take_screen_change() || pixels_stale) {
    // In the condition above, take_screen_change() stands first so that it is called on each
    // frame; behind pixels_stale it would be skipped whenever that is set.
    picture::to_xrgb(picture::screen_of(runner.pc()),
                     std::span<std::uint32_t, picture::pixel_count>(pixels));
    pixels_stale = false;
  }
  // The picture is handed over on each frame, changed or not. The last argument is the length of a
  // row in bytes, four to a pixel.
  video_refresh(pixels.data(), picture::width, picture::height,
                picture::width * sizeof(std::uint32_t));
  audio.render_frame(samples);
  // The callback counts stereo frames, each a left and a right sample, hence half the number of
  // values.
  audio_batch(samples.data(), samples.size() / 2);
  ++runs;

  // The frontend may go on asking for frames after the request, so the flag keeps it to one.
  // start() sets the flag anew for the session it takes up.
  if (runner.exited() && !shutdown_asked) {
    shutdown_asked = true;
    log(RETRO_LOG_INFO, "the program has ended");
    environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
  }
}

// May come at any time between frames, also with no game loaded, when it is ignored. The bytes
// wait in the core for its next run().
void keyboard_event(bool down, unsigned keycode, std::uint32_t, std::uint16_t) {
  if (core) hold_keyboard(core->held, keycode, down, core->bytes);
}

void set_options() {
  // The row of null pointers ends the list, as the null pair ends each list of values. A value
  // without a label of its own is shown as it is.
  static retro_core_option_v2_definition definitions[] = {
      {language_key,
       "Language",
       nullptr,
       "The language of the game's texts. It takes effect when the game restarts.",
       nullptr,
       nullptr,
       {{"sl", "Slovenian"}, {"en", "English"}, {nullptr, nullptr}},
       "sl"},
      {filter_key,
       "Speaker filter",
       nullptr,
       "The sound through the narrow band of a small speaker, as the PC's speaker sounded.",
       nullptr,
       nullptr,
       {{"enabled", nullptr}, {"disabled", nullptr}, {nullptr, nullptr}},
       "enabled"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {{nullptr, nullptr}}, nullptr},
  };
  static retro_core_options_v2 options{nullptr, definitions};
  unsigned version = 0;
  if (environment(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version) && version >= 2) {
    environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &options);
    return;
  }
  // For frontends without version 2 of the options. The first value after the semicolon is the
  // default here, so sl and enabled must lead to match the defaults above.
  static retro_variable variables[] = {
      {language_key, "Language; sl|en"},
      {filter_key, "Speaker filter; enabled|disabled"},
      {nullptr, nullptr},
  };
  environment(RETRO_ENVIRONMENT_SET_VARIABLES, variables);
}

void describe_input() {
  // In the order of GameKey, as index_of() picks the text.
  constexpr const char* what_keys_do[keys::game_key_count] = {
      "Space (smoke)", "Esc (health warning, quit)", "1 (yes, normal mode)", "2 (no, cancer mode)"};
  // One row more than there are buttons: it stays zero, and its null description ends the list for
  // the frontend.
  static retro_input_descriptor descriptors[pad_buttons.size() + 1] = {};
  for (std::size_t i = 0; i < pad_buttons.size(); ++i) {
    // Start is Space too, for what a player presses it for: to get on from the title.
    descriptors[i] = {0, RETRO_DEVICE_JOYPAD, 0, pad_buttons[i].id,
                      pad_buttons[i].id == RETRO_DEVICE_ID_JOYPAD_START
                          ? "Space (on from the title)"
                          : what_keys_do[keys::index_of(pad_buttons[i].key)]};
  }
  environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors);
}

}  // namespace

}  // namespace vortelan::libretro

using namespace vortelan::libretro;

RETRO_API unsigned retro_api_version() {
  return RETRO_API_VERSION;
}

// Support for starting without content and the options are declared here, so that the frontend
// knows both before it loads a game.
RETRO_API void retro_set_environment(retro_environment_t callback) {
  environment = callback;
  bool no_game = true;
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
  set_options();
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t callback) {
  video_refresh = callback;
}

// Sound goes out through the batch callback alone, so this one is not kept.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}

RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t callback) {
  audio_batch = callback;
}

RETRO_API void retro_set_input_poll(retro_input_poll_t callback) {
  input_poll = callback;
}

RETRO_API void retro_set_input_state(retro_input_state_t callback) {
  input_state = callback;
}

RETRO_API void retro_init() {
  retro_log_callback logging{};
  // A frontend without a log interface leaves the pointer null, and log() then falls back to
  // stderr.
  frontend_log = environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging) ? logging.log : nullptr;
}

RETRO_API void retro_deinit() {
  core.reset();
  frontend_log = nullptr;
}

RETRO_API void retro_get_system_info(retro_system_info* info) {
  *info = {};
  info->library_name = "Vortelan";
  info->library_version = VORTELAN_VERSION;
  info->valid_extensions = "";
  info->need_fullpath = false;
  info->block_extract = true;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  *info = {};
  info->geometry.base_width = info->geometry.max_width = vortelan::picture::width;
  info->geometry.base_height = info->geometry.max_height = vortelan::picture::height;
  // The shape of the picture on the screen, whatever the ratio of its width and height in pixels.
  info->geometry.aspect_ratio = 4.0f / 3.0f;
  info->timing.fps = frames_per_second;
  info->timing.sample_rate = vortelan::model::Synth::sample_rate;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API bool retro_load_game(const retro_game_info*) {
  // The picture is made as 32-bit XRGB pixels, so a frontend that refuses the format cannot show
  // it, and the load fails before a core is made.
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    log(RETRO_LOG_ERROR, "the frontend cannot show XRGB8888 pixels");
    return false;
  }
  describe_input();
  retro_keyboard_callback keyboard{keyboard_event};
  environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);

  core = std::make_unique<Core>();
  // The answer is the return value itself, so no data is passed.
  core->bitmasks = environment(RETRO_ENVIRONMENT_GET_INPUT_BITMASKS, nullptr);
  // Must come before the session is made, as the session is given the language just read.
  core->read_options();
  core->start(Session(static_cast<std::uint8_t>(core->language)));
  return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) {
  return false;
}

RETRO_API void retro_unload_game() {
  core.reset();
}

// Starts a new session in the same Core, so the options, the frame count and the player's holds on
// keys carry over. A language chosen during play takes effect here.
RETRO_API void retro_reset() {
  if (!core) return;
  core->scores.new_session();
  core->start(Session(static_cast<std::uint8_t>(core->language)));
}

RETRO_API void retro_run() {
  if (core) core->run();
}

RETRO_API size_t retro_serialize_size() {
  return Session::state_size;
}

RETRO_API bool retro_serialize(void* data, size_t size) {
  if (!core) return false;
  const Session& session = core->runner.session();
  // Such a session is refused each time but logged once, since a frontend that rewinds asks on
  // every frame. start() allows the warning again.
  if (!session.whole()) {
    if (!core->said_too_long) log(RETRO_LOG_WARN, "the session is too long to save");
    core->said_too_long = true;
    return false;
  }
  const std::span<std::uint8_t> state{static_cast<std::uint8_t*>(data), size};
  if (size != Session::state_size) {
    log(RETRO_LOG_ERROR, "a state takes %zu bytes, not %zu", Session::state_size, size);
    return false;
  }
  // The snapshot is written straight into its room within the state, and its length then goes to
  // write(), which fills in the rest.
  const std::size_t snapshot = core->runner.write_snapshot(Session::snapshot_room_of(state));
  return session.write(state, snapshot);
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
  if (!core) return false;
  std::span<const std::uint8_t> snapshot;
  // The state is read into a session apart from the running one, so a refused state leaves the
  // game as it was.
  const Session::Fault fault =
      Session::read({static_cast<const std::uint8_t*>(data), size}, core->loading, snapshot);
  if (fault != Session::Fault::none) {
    log(RETRO_LOG_ERROR, "refused a state: %s", Session::describe(fault));
    return false;
  }
  // Taken before start(), which replaces the session. The same call gives the frame gone back to
  // afterwards, which the scores and the log need.
  const std::uint32_t was_at = core->runner.session().frames();
  const bool restored = core->start(std::move(core->loading), snapshot);
  core->scores.went_back(core->runner.session().frames());
  log(RETRO_LOG_DEBUG, "run %llu: state loaded at frame %u, back to frame %u %s", core->runs,
      was_at, core->runner.session().frames(),
      restored ? "from its snapshot" : "by replaying the session");
  return true;
}

RETRO_API void retro_cheat_reset() {}

RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API unsigned retro_get_region() {
  return RETRO_REGION_NTSC;
}

// The save memory holds the best scores (save_memory.hpp), which the frontend keeps as the
// core's save file.
RETRO_API void* retro_get_memory_data(unsigned id) {
  // The memory belongs to the Core, so the pointer must not be used after the game is unloaded.
  if (!core || id != RETRO_MEMORY_SAVE_RAM) return nullptr;
  return core->scores.memory().data();
}

// Zero tells the frontend that there is no such memory, in step with the null pointer above.
RETRO_API size_t retro_get_memory_size(unsigned id) {
  return core && id == RETRO_MEMORY_SAVE_RAM ? save_memory::size : 0;
}
