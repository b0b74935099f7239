// A snapshot of the game where it waits for a frame: the bytes of its stack, of the program's
// static data and of the modelled PC, copied out and later copied back whole. They hold the
// addresses of this process (code, stack, the PC, the runner), so a snapshot carries the token
// of the runner that took it and no other runner puts it back.
#include <cstring>
#include <new>

#include "host/libretro/game_runner.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// The block of the program's static data (machine/static_data.hpp), as the linker lays it out.
extern "C" {
[[gnu::visibility("hidden")]] extern std::byte __start_vortelan_static_data[];
[[gnu::visibility("hidden")]] extern std::byte __stop_vortelan_static_data[];
}

namespace vortelan::libretro {

namespace {

std::span<std::byte> static_data() {
  return {__start_vortelan_static_data, __stop_vortelan_static_data};
}

// The modelled PC's part of the frame PC, as a value to copy, made on zeros so that the bytes
// between its members are the same in every snapshot.
class PcImage final : public model::ModelPc {
 protected:
  void arrive() override {}
  void wait(std::uint64_t) override {}
};

struct PcImageStorage {
  PcImageStorage() {
    std::memset(bytes, 0, sizeof bytes);
    new (bytes) PcImage();
  }
  ~PcImageStorage() { get().~PcImage(); }
  PcImage& get() { return *std::launder(reinterpret_cast<PcImage*>(bytes)); }
  alignas(PcImage) std::byte bytes[sizeof(PcImage)];
};

struct Head {
  GameRunner::Token token;
  std::uint32_t frames;  // of the session it was taken in
  std::uint32_t boundary_frame;
  std::uint64_t next_key;
  std::uint64_t boundary_ns;
  std::uint64_t keep_from_ns;
  std::uint32_t exited;
  std::uint32_t held;  // the keys, as the session holds them
  std::uint32_t events;
  std::uint32_t static_bytes;
  std::uint32_t stack_bytes;
};

// Where the parts lie: the head, the PC, the static data, the speaker's changes, the stack.
struct Layout {
  std::size_t pc, statics, events, stack, end;
};

Layout layout_of(const Head& head) {
  Layout at{};
  at.pc = sizeof(Head);
  at.statics = at.pc + sizeof(PcImage);
  at.events = at.statics + head.static_bytes;
  at.stack = at.events + std::size_t{head.events} * sizeof(model::SpeakerEvent);
  at.end = at.stack + head.stack_bytes;
  return at;
}

// A sanitizer that keeps the frames' locals off the stack (AddressSanitizer's check of uses
// after return) leaves the stack without them.
bool locals_on_the_stack() {
#if defined(__SANITIZE_ADDRESS__)
  return __asan_get_current_fake_stack() == nullptr;
#else
  return true;
#endif
}

}  // namespace

std::size_t GameRunner::write_snapshot(std::span<std::uint8_t> out) const {
  if (!pc_ || pc_->keys_queued() || !locals_on_the_stack()) return 0;
  Head head{};
  head.token = token_;
  head.frames = session_.frames();
  head.boundary_frame = boundary_frame_;
  head.next_key = next_key_;
  head.boundary_ns = pc_->boundary();
  head.keep_from_ns = pc_->speaker_events_kept_from();
  head.exited = exited_;
  head.held = session_.held_bits();
  head.events = static_cast<std::uint32_t>(recent_events_.size());
  head.static_bytes = static_cast<std::uint32_t>(static_data().size());
  head.stack_bytes = static_cast<std::uint32_t>(fiber_.suspended_size());
  const Layout at = layout_of(head);
  if (at.end > out.size()) return 0;

  std::memcpy(out.data(), &head, sizeof head);
  PcImageStorage pc;
  static_cast<model::ModelPc&>(pc.get()) = *pc_;
  std::memcpy(out.data() + at.pc, pc.bytes, sizeof pc.bytes);
  std::memcpy(out.data() + at.statics, static_data().data(), head.static_bytes);
  if (!recent_events_.empty()) {
    std::memcpy(out.data() + at.events, recent_events_.data(),
                recent_events_.size() * sizeof(model::SpeakerEvent));
  }
  fiber_.copy_suspended(std::as_writable_bytes(out.subspan(at.stack, head.stack_bytes)));
  return at.end;
}

bool GameRunner::restore(Session&& session, std::span<const std::uint8_t> snapshot) {
  Head head{};
  if (snapshot.size() < sizeof head || !pc_) return false;
  std::memcpy(&head, snapshot.data(), sizeof head);
  if (head.token != token_ || head.frames != session.frames() ||
      head.static_bytes != static_data().size() || head.stack_bytes > fiber_.stack_size() ||
      head.events > snapshot.size() || layout_of(head).end != snapshot.size()) {
    return false;
  }
  const Layout at = layout_of(head);

  std::swap(session_, session);
  session_.know_held(static_cast<std::uint8_t>(head.held));
  replay_to_ = session_.frames();
  restart_ = false;
  recent_events_.clear();
  finished_.clear();

  std::memcpy(static_data().data(), snapshot.data() + at.statics, head.static_bytes);
  PcImageStorage pc;
  // The same class in the same process: the bytes are those of a PcImage as it was.
  std::memcpy(pc.bytes, snapshot.data() + at.pc, sizeof pc.bytes);
  static_cast<model::ModelPc&>(*pc_) = pc.get();
  // A snapshot is taken only when every key byte has reached the game; bytes of the frame
  // left that it had yet to poll belong to that run.
  pc_->forget_queued_keys();
  pc_->set_boundary(head.boundary_ns);
  pc_->keep_speaker_events_from(head.keep_from_ns);
  std::vector<model::SpeakerEvent>& events = pc_->speaker_events();
  events.resize(head.events);
  if (!events.empty()) {
    std::memcpy(events.data(), snapshot.data() + at.events,
                events.size() * sizeof(model::SpeakerEvent));
  }
  boundary_frame_ = head.boundary_frame;
  next_key_ = static_cast<std::size_t>(head.next_key);
  exited_ = head.exited != 0;
  fiber_.restore_suspended(std::as_bytes(snapshot.subspan(at.stack, head.stack_bytes)));
  return true;
}

}  // namespace vortelan::libretro
