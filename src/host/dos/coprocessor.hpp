#pragma once

// The numeric coprocessor, if the program may use one. The program's code is compiled
// without coprocessor instructions, so every double operation is a call into the runtime
// (double_runtime.cpp, math_dos.cpp), which hands it to the coprocessor when the start-up
// found one and computes it in software otherwise.
//
// A build with VORTELAN_DOS_SOFTWARE_FLOAT defined holds no coprocessor instruction at all:
// it neither looks for a coprocessor nor uses one.

namespace vortelan::dos {

#if VORTELAN_DOS_SOFTWARE_FLOAT

inline bool use_coprocessor() {
  return false;
}
inline void start_coprocessor() {}
inline void stop_coprocessor() {}

#else

// Set by start_coprocessor: a 387 or later is there and ready.
extern bool coprocessor_found;
inline bool use_coprocessor() {
  return coprocessor_found;
}

// Looks for a coprocessor; with one, resets it with every exception masked and 53-bit
// precision, and takes its error interrupt's vector. stop_coprocessor gives the vector back;
// it may be called whether or not start_coprocessor ran.
void start_coprocessor();
void stop_coprocessor();

// Whether a 387 or later answers (coprocessor_probe.cpp). It leaves the coprocessor reset.
bool coprocessor_present();

#endif

}  // namespace vortelan::dos
