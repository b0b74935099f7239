#pragma once

// What crt0.S leaves to the compiled program.

extern "C" {
// The program's entry, called by crt0.S on a 386 with the stack at the top of the segment
// and .bss zeroed.
[[noreturn]] void dos_main();

// Bounds of .init_array, from the linker script.
extern void (*const __init_array_start[])();
extern void (*const __init_array_end[])();
}

namespace vortelan::dos {

// Static objects that need code to construct them; the core needs none, but a program of
// this toolchain may.
inline void run_static_constructors() {
  for (auto* f = __init_array_start; f != __init_array_end; ++f) (*f)();
}

}  // namespace vortelan::dos
