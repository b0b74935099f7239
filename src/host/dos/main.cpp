// The game as a DOS program: crt0.S readies the machine and calls dos_main.

#include "host/dos/bios.hpp"
#include "host/dos/coprocessor.hpp"
#include "host/dos/dos_pc.hpp"
#include "host/dos/start.hpp"
#include "host/dos/switches.hpp"
#include "machine/frame.hpp"

// The command tail in the program's PSP, at offset 80h of its segment: a length byte, then the
// text. The linker script places the symbol there.
extern "C" const char psp_command_tail[128];

namespace {

vortelan::dos::DosPc the_pc;

constexpr char usage[] =
    "Usage: VORTELAN [/EN | /SL]\r\n"
    "  /EN  the game's texts in English\r\n"
    "  /SL  the game's texts in Slovenian (the default)\r\n"
#if VORTELAN_DOS_SOFTWARE_FLOAT
    "Needs a 386 or later; this build computes without a coprocessor.\r\n";
#else
    "Needs a 386 or later; uses a 387 coprocessor when there is one.\r\n";
#endif

void write(const char* text) {
  std::uint16_t length = 0;
  while (text[length] != '\0') ++length;
  vortelan::dos::write_standard_output(text, length);
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  using vortelan::dos::Switches;
  vortelan::dos::run_static_constructors();
  const auto length = static_cast<std::uint8_t>(psp_command_tail[0]);
  const Switches switches =
      vortelan::dos::read_switches(psp_command_tail + 1, length > 127 ? 127 : length);
  if (switches.outcome == Switches::Outcome::help) {
    write(usage);
    vortelan::dos::terminate(0);
  }
  if (switches.outcome == Switches::Outcome::invalid) {
    write("Invalid switch - ");
    vortelan::dos::write_standard_output(psp_command_tail + 1 + switches.bad_at,
                                         switches.bad_length);
    write("\r\n");
    write(usage);
    vortelan::dos::terminate(1);
  }
  vortelan::select_language(switches.language);
  vortelan::dos::start_coprocessor();
  vortelan::start_program(the_pc);
}
