#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/realtime/audio_device.hpp"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace vortelan::sdl {

// The desktop's sound server, spoken to in its own protocol (PulseAudio's, which PipeWire
// serves too) for what SDL cannot ask of it: a stream that holds the sound queued far ahead,
// and whose queue is replaced from where the game changes the speaker, on the game's thread as
// it makes the change. Its thread wakes for the server's requests, some twenty times a second,
// where a short buffer would wake it hundreds of times a second.
class PulseDevice final : public realtime::AudioDevice {
 public:
  // A stream on the server, connected and silent; nothing, with the reason, when there is no
  // server to be had.
  static std::unique_ptr<PulseDevice> open(std::string& reason);
  ~PulseDevice() override;
  PulseDevice(const PulseDevice&) = delete;
  PulseDevice& operator=(const PulseDevice&) = delete;

  bool queues_ahead() const override { return true; }
  std::size_t lead_samples() const override { return 0; }
  void start(realtime::SoundSource& source) override;
  void changed() override;
  void pause() override;
  void resume() override;
  void close() override;

 private:
  struct Calls;  // what the server's thread calls back
  friend struct Calls;

  PulseDevice() = default;
  bool connect(std::string& reason);
  void cork(bool corked);
  // Under the loop's lock: on the server's thread as it calls back, or on the game's as it
  // changes the speaker.
  void requested(std::size_t bytes);
  // Where the server plays, and the game's changes since, in the queue.
  void take_stock();
  void tell_position();
  void take_changes();
  void write(std::uint64_t from, std::size_t count);

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  // Under the loop's lock.
  realtime::SoundSource* source_ = nullptr;
  std::uint64_t written_ = 0;  // samples: the end of the queue
};

}  // namespace vortelan::sdl
