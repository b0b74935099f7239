#include "host/sdl/pulse_device.hpp"

#include <pulse/pulseaudio.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/model/synth.hpp"

namespace vortelan::sdl {

namespace {

constexpr std::uint32_t rate = model::Synth::sample_rate;
constexpr std::size_t frame = sizeof(std::int16_t);
// The server asks for this much at a time, as the queue runs down.
constexpr pa_usec_t request_us = 100'000;
// What the sound card holds of the stream, beyond the server's queue: well within the time a
// change takes to be heard, so that a change never has to take back what the card has.
constexpr pa_usec_t card_us = 3'000;
static_assert(card_us * 1000 < realtime::queued_sound_latency_ns / 2);
// How long the game's thread may leave the server's connection before the device's own thread
// looks after it: beyond a tick of the game's (54.9 ms), so that the thread sleeps while the
// game ticks, and well within the request's worth that is still queued when the server asks.
constexpr std::uint64_t stand_in_after_ns = 70'000'000;
// While the stream stands corked the server has nothing to ask for.
constexpr std::uint64_t corked_stand_in_after_ns = 500'000'000;
static_assert(stand_in_after_ns < request_us * 1000 - 2 * card_us * 1000);

std::string error_of(pa_context* context) {
  return pa_strerror(pa_context_errno(context));
}

void arm(int timer, std::uint64_t ns) {
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  when.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  timerfd_settime(timer, 0, &when, nullptr);
}

}  // namespace

struct PulseDevice::Calls {
  static void requested(pa_stream*, std::size_t bytes, void* self) {
    static_cast<PulseDevice*>(self)->requested(bytes);
  }
};

std::unique_ptr<PulseDevice> PulseDevice::open(std::string& reason) {
  std::unique_ptr<PulseDevice> device(new PulseDevice);
  if (!device->connect(reason)) return nullptr;
  return device;
}

bool PulseDevice::connect(std::string& reason) {
  // Only this thread knows of the device yet: the loop is turned here until it is ready.
  loop_ = pa_mainloop_new();
  if (loop_ == nullptr) {
    reason = "no sound server's loop";
    return false;
  }
  pa_mainloop_api* api = pa_mainloop_get_api(loop_);
  pa_proplist* about = pa_proplist_new();
  pa_proplist_sets(about, PA_PROP_APPLICATION_NAME, "Vortelan");
  pa_proplist_sets(about, PA_PROP_APPLICATION_ICON_NAME, "vortelan");
  pa_proplist_sets(about, PA_PROP_MEDIA_ROLE, "game");
  context_ = pa_context_new_with_proplist(api, "Vortelan", about);
  pa_proplist_free(about);
  if (context_ == nullptr) {
    reason = "no sound server's context";
    return false;
  }
  // Never a server started for the game: without one SDL's sound takes over.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    reason = error_of(context_);
    return false;
  }
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY) break;
    if (!PA_CONTEXT_IS_GOOD(state) || pa_mainloop_iterate(loop_, 1, nullptr) < 0) {
      reason = error_of(context_);
      return false;
    }
  }

  const pa_sample_spec format{PA_SAMPLE_S16NE, rate, 1};
  stream_ = pa_stream_new(context_, "the speaker", &format, nullptr);
  if (stream_ == nullptr) {
    reason = error_of(context_);
    return false;
  }
  pa_stream_set_write_callback(stream_, &Calls::requested, this);
  // Asked to hold the card's share and twice a request: the server asks for more once a
  // request's worth has gone, with as much again still queued. Without prebuffering the stream
  // plays on through an underrun, silent, so that its samples keep their times.
  const auto bytes = [&](pa_usec_t us) {
    return static_cast<std::uint32_t>(pa_usec_to_bytes(us, &format));
  };
  pa_buffer_attr buffer{};
  buffer.maxlength = static_cast<std::uint32_t>(-1);
  buffer.tlength = bytes(2 * card_us + 2 * request_us);
  buffer.prebuf = 0;
  buffer.minreq = bytes(request_us);
  buffer.fragsize = static_cast<std::uint32_t>(-1);
  const auto flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                     PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
  if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
    reason = error_of(context_);
    return false;
  }
  for (;;) {
    const pa_stream_state_t state = pa_stream_get_state(stream_);
    if (state == PA_STREAM_READY) break;
    if (!PA_STREAM_IS_GOOD(state) || pa_mainloop_iterate(loop_, 1, nullptr) < 0) {
      reason = error_of(context_);
      return false;
    }
  }

  timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  if (timer_ < 0) {
    reason = std::string("no timer: ") + std::strerror(errno);
    return false;
  }
  stand_in_ = std::thread([this] { stand_in(); });
  const std::lock_guard lock(lock_);
  turn();
  return true;
}

PulseDevice::~PulseDevice() {
  close();
}

void PulseDevice::stand_in() {
  for (;;) {
    std::uint64_t expired = 0;
    if (read(timer_, &expired, sizeof expired) < 0 && errno != EINTR) return;
    const std::lock_guard lock(lock_);
    if (ending_) return;
    turn();
  }
}

void PulseDevice::turn() {
  // A turn takes what has come in and sends what it made to send; a second sends what the
  // first's callbacks wrote.
  for (int i = 0; i < 4 && pa_mainloop_iterate(loop_, 0, nullptr) > 0; ++i) {
  }
  if (!ending_) arm(timer_, corked_ ? corked_stand_in_after_ns : stand_in_after_ns);
}

void PulseDevice::serve() {
  if (stream_ == nullptr) return;
  const std::lock_guard lock(lock_);
  turn();
}

void PulseDevice::start(realtime::SoundSource& source) {
  if (stream_ == nullptr) return;
  const std::lock_guard lock(lock_);
  source_ = &source;
  // What the server asked for while there was nothing to play.
  const std::size_t asked = pa_stream_writable_size(stream_);
  if (asked != static_cast<std::size_t>(-1)) requested(asked);
  cork(false);
  take_stock();
  turn();
}

void PulseDevice::changed() {
  if (stream_ == nullptr) return;
  // The queue is replaced here, on the game's thread, which is awake for the change anyway,
  // and sent at once.
  const std::lock_guard lock(lock_);
  take_stock();
  turn();
}

void PulseDevice::take_stock() {
  if (source_ == nullptr) return;
  tell_position();
  take_changes();
}

void PulseDevice::pause() {
  if (stream_ == nullptr) return;
  const std::lock_guard lock(lock_);
  cork(true);
  take_stock();
  turn();
}

void PulseDevice::resume() {
  if (stream_ == nullptr) return;
  const std::lock_guard lock(lock_);
  cork(false);
  take_stock();
  turn();
}

void PulseDevice::cork(bool corked) {
  corked_ = corked;
  pa_operation* operation = pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr);
  if (operation != nullptr) pa_operation_unref(operation);
}

void PulseDevice::close() {
  if (stand_in_.joinable()) {
    {
      const std::lock_guard lock(lock_);
      ending_ = true;
      arm(timer_, 1);
    }
    stand_in_.join();
  }
  if (timer_ >= 0) ::close(timer_);
  timer_ = -1;
  const std::lock_guard lock(lock_);
  source_ = nullptr;
  if (stream_ != nullptr) {
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_ != nullptr) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  if (loop_ != nullptr) {
    pa_mainloop_free(loop_);
    loop_ = nullptr;
  }
}

void PulseDevice::requested(std::size_t bytes) {
  if (source_ == nullptr) return;  // the server's request waits for start()
  take_stock();
  write(written_, bytes / frame);
}

void PulseDevice::tell_position() {
  // The server's last word on where it reads the stream, and when that was: the sample that
  // was playing then is what it had read less what the sink held. Not the library's estimate
  // of the time now, which runs on from its last word as if the stream had played since: a
  // sink may stand a while before it plays a new stream (a null sink a second or so), and the
  // time line takes an estimate that comes out ahead of the sound at once.
  const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
  if (timing == nullptr || timing->playing == 0 || timing->read_index_corrupt != 0 ||
      timing->read_index <= 0) {
    return;
  }
  const auto read = static_cast<std::uint64_t>(timing->read_index) / frame;
  const std::uint64_t held = timing->sink_usec * rate / 1'000'000;
  if (read <= held) return;
  // On the system's clock, as the library stamps it.
  const pa_usec_t ago_us = pa_timeval_age(&timing->timestamp);
  source_->playing(read - held, ago_us * 1000);
}

void PulseDevice::take_changes() {
  const std::uint64_t first = source_->take_changes(written_);
  if (first < written_) write(first, static_cast<std::size_t>(written_ - first));
}

void PulseDevice::write(std::uint64_t from, std::size_t count) {
  while (count > 0) {
    void* data = nullptr;
    std::size_t bytes = count * frame;
    if (pa_stream_begin_write(stream_, &data, &bytes) < 0 || data == nullptr || bytes < frame) {
      return;
    }
    const std::size_t samples = std::min(count, bytes / frame);
    source_->render(from, static_cast<std::int16_t*>(data), samples);
    // At its place in the queue, over what was there: samples already played are dropped.
    // The place is given from the end of the last write, as only a relative seek keeps the
    // server's count of what it has asked for: after an absolute one it asks again at once.
    const auto offset = (static_cast<std::int64_t>(from) - static_cast<std::int64_t>(server_at_)) *
                        static_cast<std::int64_t>(frame);
    if (pa_stream_write(stream_, data, samples * frame, nullptr, offset, PA_SEEK_RELATIVE) < 0) {
      pa_stream_cancel_write(stream_);
      return;
    }
    from += samples;
    server_at_ = from;
    count -= samples;
    written_ = std::max(written_, from);
  }
}

}  // namespace vortelan::sdl
