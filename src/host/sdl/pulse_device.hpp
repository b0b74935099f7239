#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/realtime/audio_device.hpp"

struct pa_mainloop;
struct pa_context;
struct pa_stream;

namespace vortelan::sdl {

// The desktop's sound server, spoken to in its own protocol (PulseAudio's, which PipeWire
// serves too) for what SDL cannot ask of it: a stream that holds the sound queued far ahead,
// and whose queue is replaced from where the game changes the speaker, on the game's thread as
// it makes the change.
//
// The server's connection is looked after on the game's thread too, each time it wakes: what
// the server sent waits until then, as the queue holds far more than a tick of the game's. A
// thread of the device's own does it only when the game's thread has not for a while (the game
// standing, or busy), woken by a timer that the game's thread puts off each time; while the
// game ticks it never wakes. Every wake of a thread costs more than the work it wakes for.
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
  void serve() override;

 private:
  struct Calls;  // what the loop calls back
  friend struct Calls;

  PulseDevice() = default;
  bool connect(std::string& reason);
  // The device's own thread.
  void stand_in();
  // Under the lock, from here on, on either thread.
  // What the server sent is taken in, and what waits for the server is sent, without waiting
  // for more; the device's own thread is put off again.
  void turn();
  void cork(bool corked);
  void requested(std::size_t bytes);
  // Where the server plays, and the game's changes since, in the queue.
  void take_stock();
  void tell_position();
  void take_changes();
  void write(std::uint64_t from, std::size_t count);

  // Held by whichever thread turns the loop.
  std::mutex lock_;
  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool corked_ = true;
  // The device's own thread, woken when the timer runs out.
  int timer_ = -1;
  std::thread stand_in_;
  bool ending_ = false;
  realtime::SoundSource* source_ = nullptr;
  std::uint64_t written_ = 0;    // samples: the end of the queue
  std::uint64_t server_at_ = 0;  // samples: the end of the last write, where the server writes
};

}  // namespace vortelan::sdl
