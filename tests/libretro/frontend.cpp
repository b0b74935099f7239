/*
 * Opens the core with dlopen, fills a table of its C entry points and hands it callbacks that
 * record into one Frontend. A test's call to run, save or reset goes through that table into the
 * core, and the core calls back into Callbacks while it works, for options, buttons, pictures and
 * sound. The callbacks carry no user pointer, so they reach their object through the file's one
 * global pointer. The constructor must set that pointer before it hands over a callback, and the
 * destructor clears it only after the core's last call.
 */
#include "frontend.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <stdexcept>

#ifndef VORTELAN_LIBRETRO_CORE
#error "VORTELAN_LIBRETRO_CORE names the core's shared object"
#endif

namespace vortelan::testing {

// Addresses of the core's exported functions, filled by bind in the constructor. They point into
// the shared object, so none may be called after dlclose.
struct Frontend::Api {
  unsigned (*api_version)();
  void (*set_environment)(retro_environment_t);
  void (*set_video_refresh)(retro_video_refresh_t);
  void (*set_audio_sample)(retro_audio_sample_t);
  void (*set_audio_sample_batch)(retro_audio_sample_batch_t);
  void (*set_input_poll)(retro_input_poll_t);
  void (*set_input_state)(retro_input_state_t);
  void (*init)();
  void (*deinit)();
  void (*get_system_info)(retro_system_info*);
  void (*get_system_av_info)(retro_system_av_info*);
  bool (*load_game)(const retro_game_info*);
  void (*unload_game)();
  void (*run)();
  void (*reset)();
  size_t (*serialize_size)();
  bool (*serialize)(void*, size_t);
  bool (*unserialize)(const void*, size_t);
  void* (*get_memory_data)(unsigned);
  size_t (*get_memory_size)(unsigned);
};

namespace {
// The live Frontend, null when there is none. It also lets the constructor refuse a second one.
Frontend* current = nullptr;

// F is deduced from the Api field, and dlsym knows no types, so a field's signature must match the
// core's function by hand. A missing symbol throws here rather than crashing at its first call.
template <typename F>
void bind(void* handle, F& function, const char* name) {
  function = reinterpret_cast<F>(dlsym(handle, name));
  if (function == nullptr) throw std::runtime_error(std::string("the core has no ") + name);
}
}  // namespace

struct Callbacks {
  static bool environment(unsigned command, void* data) {
    Frontend& f = *current;
    switch (command) {
      // The core passes its data by pointer, so what is to outlast the call is copied out.
      case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
        f.no_game_supported = *static_cast<const bool*>(data);
        return true;
      // Answering 2 tells the core it may describe its options in the V2 form taken below.
      case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
        *static_cast<unsigned*>(data) = 2;
        return true;
      case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2: {
        const auto* options = static_cast<const retro_core_options_v2*>(data);
        // Both lists end at an entry with a null pointer, not at a count.
        for (const auto* d = options->definitions; d->key != nullptr; ++d) {
          auto& values = f.option_values[d->key];
          for (const auto* v = d->values; v->value != nullptr; ++v) values.push_back(v->value);
          f.option_defaults[d->key] = d->default_value;
        }
        return true;
      }
      case RETRO_ENVIRONMENT_GET_VARIABLE: {
        auto* variable = static_cast<retro_variable*>(data);
        // Only options given to the constructor or set_option are found; a default recorded above
        // is not used as an answer.
        auto found = f.options_.find(variable->key);
        if (found == f.options_.end()) return false;
        // The pointer goes into the map's own string, so it holds until set_option changes that
        // same key.
        variable->value = found->second.c_str();
        return true;
      }
      case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool*>(data) = f.options_updated_;
        // Reading clears the flag, so several set_option calls between two queries are reported as
        // one change.
        f.options_updated_ = false;
        return true;
      case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        f.pixel_format = *static_cast<const retro_pixel_format*>(data);
        return true;
      case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
        for (const auto* d = static_cast<const retro_input_descriptor*>(data);
             d->description != nullptr; ++d) {
          f.descriptors.push_back(*d);
          // The descriptor copied above still points at the core's text; this copy of the text
          // stays readable after the core is unloaded.
          f.descriptor_texts.push_back(d->description);
        }
        return true;
      case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
        f.keyboard_ = static_cast<const retro_keyboard_callback*>(data)->callback;
        return true;
      case RETRO_ENVIRONMENT_GET_INPUT_BITMASKS:
        // The return value itself is the answer, and input_state keeps to it: without bitmasks a
        // mask query reads 0.
        return f.bitmasks_;
      case RETRO_ENVIRONMENT_SHUTDOWN:
        f.shutdown_asked = true;
        return true;
      case RETRO_ENVIRONMENT_SET_MESSAGE:
        f.messages.emplace_back(static_cast<const retro_message*>(data)->msg);
        return true;
      case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback*>(data)->log = log;
        return true;
      default:
        return false;
    }
  }

  static void log(retro_log_level, const char* format, ...) {
    // vsnprintf cuts a longer line to 511 characters and its ending null.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    current->log.emplace_back(text);
  }

  static void video(const void* data, unsigned width, unsigned height, size_t pitch) {
    Frontend& f = *current;
    ++f.video_frames;
    // Counted and measured even when no picture comes with the frame; pixels then keeps the
    // earlier picture.
    f.width = width;
    f.height = height;
    f.pitch = pitch;
    if (data == nullptr || !f.keep_pictures) return;  // the frame is shown again
    f.pixels.resize(std::size_t{width} * height);
    for (unsigned y = 0; y < height; ++y) {
      // Rows are pitch bytes apart in the core but packed here, at 4 bytes a pixel. With a width
      // of 320 and a pitch of 1536, each row copies 1280 bytes and drops 256 of padding.
      std::memcpy(&f.pixels[std::size_t{y} * width], static_cast<const char*>(data) + y * pitch,
                  width * 4);
    }
  }

  static size_t audio_batch(const int16_t* data, size_t frames) {
    // A frame is a left and a right sample, so 3 frames append 6 values. Returning frames tells
    // the core that all were taken.
    current->audio.insert(current->audio.end(), data, data + 2 * frames);
    current->audio_batches.push_back(frames);
    return frames;
  }

  static void audio_sample(int16_t, int16_t) { ++current->single_samples; }

  static void input_poll() {}

  static int16_t input_state(unsigned port, unsigned device, unsigned index, unsigned id) {
    Frontend& f = *current;
    // Recorded before the checks, so reads of other ports and devices are listed too.
    f.state_calls.push_back(id);
    if (port != 0 || device != RETRO_DEVICE_JOYPAD || index != 0) return 0;
    if (id == RETRO_DEVICE_ID_JOYPAD_MASK)
      return f.bitmasks_ ? static_cast<int16_t>(f.buttons_) : 0;
    // One button at a time: with buttons_ 0x0101, ids 0 and 8 read 1 and the others 0.
    return (f.buttons_ >> id & 1) != 0;
  }
};

Frontend::Frontend(bool bitmasks, std::map<std::string, std::string> options)
    : bitmasks_(bitmasks), options_(std::move(options)), api_(new Api) {
  if (current != nullptr) throw std::logic_error("one frontend at a time");
  handle_ = dlopen(VORTELAN_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) throw std::runtime_error(dlerror());
  // Set before the core gets a callback, as environment may be called from within set_environment.
  current = this;
  Api& a = *api_;
  bind(handle_, a.api_version, "retro_api_version");
  bind(handle_, a.set_environment, "retro_set_environment");
  bind(handle_, a.set_video_refresh, "retro_set_video_refresh");
  bind(handle_, a.set_audio_sample, "retro_set_audio_sample");
  bind(handle_, a.set_audio_sample_batch, "retro_set_audio_sample_batch");
  bind(handle_, a.set_input_poll, "retro_set_input_poll");
  bind(handle_, a.set_input_state, "retro_set_input_state");
  bind(handle_, a.init, "retro_init");
  bind(handle_, a.deinit, "retro_deinit");
  bind(handle_, a.get_system_info, "retro_get_system_info");
  bind(handle_, a.get_system_av_info, "retro_get_system_av_info");
  bind(handle_, a.load_game, "retro_load_game");
  bind(handle_, a.unload_game, "retro_unload_game");
  bind(handle_, a.run, "retro_run");
  bind(handle_, a.reset, "retro_reset");
  bind(handle_, a.serialize_size, "retro_serialize_size");
  bind(handle_, a.serialize, "retro_serialize");
  bind(handle_, a.unserialize, "retro_unserialize");
  bind(handle_, a.get_memory_data, "retro_get_memory_data");
  bind(handle_, a.get_memory_size, "retro_get_memory_size");
  if (a.api_version() != RETRO_API_VERSION) throw std::runtime_error("another API version");
  // The callbacks go in before init, and the picture and sound figures are asked for only once
  // load_game has succeeded, the order libretro lays down.
  a.set_environment(Callbacks::environment);
  a.set_video_refresh(Callbacks::video);
  a.set_audio_sample(Callbacks::audio_sample);
  a.set_audio_sample_batch(Callbacks::audio_batch);
  a.set_input_poll(Callbacks::input_poll);
  a.set_input_state(Callbacks::input_state);
  a.init();
  a.get_system_info(&info);
  if (!a.load_game(nullptr)) throw std::runtime_error("the core does not start with no content");
  a.get_system_av_info(&av);
}

Frontend::~Frontend() {
  // The start undone in reverse. The core may still call back while it unloads, so current stays
  // set until the end.
  api_->unload_game();
  api_->deinit();
  dlclose(handle_);
  delete api_;
  current = nullptr;
}

void Frontend::run(std::uint16_t buttons, int frames) {
  buttons_ = buttons;
  for (int i = 0; i < frames; ++i) {
    // Cleared before each frame, so state_calls holds the last frame's reads alone. With 0 frames
    // only the buttons change.
    state_calls.clear();
    api_->run();
  }
}

void Frontend::press(std::uint16_t buttons, int held, int after) {
  run(buttons, held);
  run(0, after);
}

void Frontend::key(unsigned keycode, bool down) {
  if (keyboard_ == nullptr) throw std::logic_error("the core has no keyboard callback");
  // The two zeros are the character and the modifier keys: the core gets the key code alone.
  keyboard_(down, keycode, 0, 0);
}

std::vector<std::uint8_t> Frontend::save() {
  std::vector<std::uint8_t> state(api_->serialize_size());
  // A refused save comes back as an empty vector.
  if (!api_->serialize(state.data(), state.size())) state.clear();
  return state;
}

bool Frontend::load(const std::vector<std::uint8_t>& state) {
  return api_->unserialize(state.data(), state.size());
}

std::vector<std::uint8_t> Frontend::save_file() const {
  const auto* data = static_cast<const std::uint8_t*>(api_->get_memory_data(RETRO_MEMORY_SAVE_RAM));
  if (data == nullptr) return {};
  return {data, data + api_->get_memory_size(RETRO_MEMORY_SAVE_RAM)};
}

void Frontend::load_save_file(const std::vector<std::uint8_t>& file) {
  auto* data = static_cast<std::uint8_t*>(api_->get_memory_data(RETRO_MEMORY_SAVE_RAM));
  if (data == nullptr) throw std::runtime_error("the core has no save memory");
  // A shorter file leaves the rest of the save memory as it was; a longer one is cut.
  std::memcpy(data, file.data(),
              std::min(file.size(), api_->get_memory_size(RETRO_MEMORY_SAVE_RAM)));
}

void Frontend::reset() {
  api_->reset();
}

void Frontend::set_option(const std::string& key, const std::string& value) {
  options_[key] = value;
  options_updated_ = true;
}

int colour_number(std::uint32_t pixel) {
  // The top byte is unused in XRGB8888 and masked off, so 0xFF55FFFF and 0x0055FFFF are both
  // colour 1.
  switch (pixel & 0xFFFFFF) {
    case 0x000000:
      return 0;
    case 0x55FFFF:
      return 1;
    case 0xFF55FF:
      return 2;
    case 0xFFFFFF:
      return 3;
    default:
      return -1;
  }
}

std::vector<int> Frontend::screen() const {
  std::vector<int> colours(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) colours[i] = colour_number(pixels[i]);
  return colours;
}

}  // namespace vortelan::testing
