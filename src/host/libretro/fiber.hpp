#pragma once

#include <cstddef>
#include <span>

namespace vortelan::libretro {

// A stack of its own for code that blocks, run in the caller's thread: resume() runs it until
// it yields, and the next resume() goes on from there. A switch is a few dozen instructions
// (the callee-saved registers pushed on one stack, popped from the other), against the two
// thread switches of a hand-over between threads.
//
// While it is suspended, its stack can be copied out and later put back, so that it goes on
// from the earlier point: the copy holds addresses of that stack, of the code and of whatever
// its frames point to, and so is good only for this fiber, in this process.
class Fiber {
 public:
  using Entry = void (*)(void* argument);

  // The entry runs on the first resume() and never returns: it yields for the last time when
  // it is done, and the fiber is then destroyed from outside.
  Fiber(Entry entry, void* argument);
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // From outside: runs the fiber until it yields.
  void resume();
  // From inside: back to the resume() that ran it.
  void yield();

  // The part of the stack in use while the fiber is suspended, its saved registers included,
  // and a copy of it: the bytes of the fiber's frames as they stand, read as no frame would.
  std::size_t suspended_size() const;
  void copy_suspended(std::span<std::byte> out) const;
  // Puts back what copy_suspended() gave at an earlier suspension of this fiber; the fiber
  // goes on from there at its next resume().
  void restore_suspended(std::span<const std::byte> stack);
  std::size_t stack_size() const { return size_; }

 private:
  static void main(Fiber* self);

  Entry entry_;
  void* argument_;

  std::byte* mapping_ = nullptr;  // the stack, with a guard page below it where there is one
  std::size_t mapping_size_ = 0;
  std::byte* stack_ = nullptr;  // the lowest usable byte
  std::size_t size_ = 0;
  void* fiber_sp_ = nullptr;  // while suspended
  void* outer_sp_ = nullptr;  // while running

  // What the sanitizers are told of the switches, where they are built in.
  void* fake_stack_ = nullptr;
  const void* outer_bottom_ = nullptr;
  std::size_t outer_size_ = 0;
  void* tsan_fiber_ = nullptr;
  void* tsan_outer_ = nullptr;
};

}  // namespace vortelan::libretro
