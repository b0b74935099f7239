// The game as a DOS program: crt0.S readies the machine and calls dos_main.

#include "host/dos/dos_pc.hpp"
#include "host/dos/start.hpp"
#include "machine/frame.hpp"

namespace {
vortelan::dos::DosPc the_pc;
}

extern "C" [[noreturn]] void dos_main() {
  vortelan::dos::run_static_constructors();
  vortelan::start_program(the_pc);
}
