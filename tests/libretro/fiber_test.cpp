// The game's fiber: turns taken in one thread, a stack copied out and put back going on from
// where it was copied, and an exception that unwinds inside it, as a run of the modelled PC
// ends. The sanitizer builds run these too, so the switches are told to them soundly.
#include "host/libretro/fiber.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace vortelan::libretro {
namespace {

// Counts in a local of its own stack, and says each count as it yields.
struct Counter {
  Fiber fiber{&Counter::main, this};
  int said = -1;
  bool stop = false;

  static void main(void* self) {
    auto& c = *static_cast<Counter*>(self);
    for (int count = 0; !c.stop; ++count) {
      c.said = count;
      c.fiber.yield();
    }
    c.fiber.yield();
  }
  ~Counter() {
    stop = true;
    fiber.resume();
  }
};

std::vector<std::byte> copy_of(const Fiber& fiber) {
  std::vector<std::byte> stack(fiber.suspended_size());
  fiber.copy_suspended(stack);
  return stack;
}

TEST(LibretroFiber, TakesTurnsAndKeepsItsLocals) {
  Counter counter;
  for (int turn = 0; turn < 5; ++turn) {
    counter.fiber.resume();
    EXPECT_EQ(counter.said, turn);
  }
}

TEST(LibretroFiber, AStackPutBackGoesOnFromWhereItWasCopied) {
  Counter counter;
  for (int turn = 0; turn < 4; ++turn) counter.fiber.resume();
  ASSERT_EQ(counter.said, 3);
  const std::vector<std::byte> at_three = copy_of(counter.fiber);
  ASSERT_GT(at_three.size(), 0u);
  ASSERT_LT(at_three.size(), counter.fiber.stack_size());
  for (int turn = 0; turn < 10; ++turn) counter.fiber.resume();
  ASSERT_EQ(counter.said, 13);
  // The copy stays good however often it is put back.
  for (int again = 0; again < 3; ++again) {
    counter.fiber.restore_suspended(at_three);
    counter.fiber.resume();
    EXPECT_EQ(counter.said, 4);
    counter.fiber.resume();
    EXPECT_EQ(counter.said, 5);
  }
}

// A run that ends by a throw from deep in its frames, caught near the fiber's start, and then
// goes on: the modelled PC's runs end so.
struct Thrower {
  Fiber fiber{&Thrower::main, this};
  int runs = 0;
  bool stop = false;

  static void deep(Thrower& t, int depth) {
    if (depth == 0) {
      t.fiber.yield();
      throw std::runtime_error("the run ends");
    }
    deep(t, depth - 1);
  }
  static void main(void* self) {
    auto& t = *static_cast<Thrower*>(self);
    while (!t.stop) {
      try {
        deep(t, 20);
      } catch (const std::runtime_error&) {
        ++t.runs;
      }
    }
    t.fiber.yield();
  }
};

TEST(LibretroFiber, AnExceptionUnwindsInsideIt) {
  Thrower thrower;
  for (int turn = 1; turn <= 3; ++turn) {
    thrower.fiber.resume();
    EXPECT_EQ(thrower.runs, turn - 1);
  }
  thrower.stop = true;
  thrower.fiber.resume();
  EXPECT_EQ(thrower.runs, 3);
}

}  // namespace
}  // namespace vortelan::libretro
