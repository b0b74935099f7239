// The usual probe, safe on a PC without a coprocessor: its no-wait instructions never wait
// for an answer, and where no coprocessor answers FNSTSW the word in memory stays as it was.

#include <cstdint>

#include "host/dos/coprocessor.hpp"

namespace vortelan::dos {

bool coprocessor_present() {
  // Where the machine status word asks for coprocessor instructions to be emulated (EM,
  // bit 2), each one traps to interrupt 7, which nothing here serves; such a system has no
  // coprocessor, or one it keeps to itself.
  std::uint16_t status_word;
  __asm__ volatile("smsw %0" : "=r"(status_word));
  if ((status_word & 0x0004) != 0) return false;

  // After FNINIT a coprocessor's status word is 0 and its control word 037Fh.
  std::uint16_t status = 0x5A5A;
  std::uint16_t control = 0x5A5A;
  __asm__ volatile("fninit\n\tfnstsw %0\n\tfnstcw %1" : "+m"(status), "+m"(control));
  if ((status & 0x00FF) != 0 || (control & 0x103F) != 0x003F) return false;

  // An 8087 or a 287 knows only one infinity, so -inf and +inf compare equal there (C3 set);
  // they lack FSIN and FCOS as well, and the program leaves them be.
  const float zero = 0.0f;
  std::uint16_t compared;
  __asm__ volatile(
      "fld1\n\t"
      "fdivs %1\n\t"
      "fld %%st(0)\n\t"
      "fchs\n\t"
      "fcompp\n\t"
      "fnstsw %0\n\t"
      "fninit"
      : "=a"(compared)
      : "m"(zero));
  return (compared & 0x4000) == 0;
}

}  // namespace vortelan::dos
