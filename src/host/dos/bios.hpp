#pragma once

// Real-mode access for the 16-bit build: software interrupts, I/O ports and memory outside the
// program's own segment. The program is a .com: CS, DS, ES and SS all hold the segment that DOS
// loaded it in, and the compiler's code relies on ES equal to DS, so whatever here loads ES
// or FS gives it back before the compiler sees it again.

#include <cstdint>

namespace vortelan::dos {

// The registers an interrupt call reads and writes. 32 bits wide because a BIOS may use and
// change the upper halves as freely as the lower.
struct Registers {
  std::uint32_t eax = 0;
  std::uint32_t ebx = 0;
  std::uint32_t ecx = 0;
  std::uint32_t edx = 0;
  std::uint32_t esi = 0;
  std::uint32_t edi = 0;

  std::uint8_t ah() const { return static_cast<std::uint8_t>(eax >> 8); }
  std::uint8_t al() const { return static_cast<std::uint8_t>(eax); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(ebx); }
  std::uint8_t ch() const { return static_cast<std::uint8_t>(ecx >> 8); }
  std::uint8_t cl() const { return static_cast<std::uint8_t>(ecx); }
  std::uint8_t dh() const { return static_cast<std::uint8_t>(edx >> 8); }
  std::uint8_t dl() const { return static_cast<std::uint8_t>(edx); }
};

// INT n with DS and ES as the program's. Every general register is an operand, so the compiler
// assumes the handler changed them all; EBP, which some video BIOSes do not keep, is saved.
template <std::uint8_t vector>
inline void interrupt(Registers& r) {
  __asm__ volatile(
      "pushl %%ebp\n\t"
      "int %6\n\t"
      "popl %%ebp"
      : "+a"(r.eax), "+b"(r.ebx), "+c"(r.ecx), "+d"(r.edx), "+S"(r.esi), "+D"(r.edi)
      : "i"(vector)
      : "cc", "memory");
}

// The same for a DOS function that reports failure in the carry flag: true when it failed.
template <std::uint8_t vector>
inline bool interrupt_failed(Registers& r) {
  bool carry;
  __asm__ volatile(
      "pushl %%ebp\n\t"
      "int %7\n\t"
      "popl %%ebp\n\t"
      "setc %6"
      : "+a"(r.eax), "+b"(r.ebx), "+c"(r.ecx), "+d"(r.edx), "+S"(r.esi), "+D"(r.edi), "=m"(carry)
      : "i"(vector)
      : "cc", "memory");
  return carry;
}

inline std::uint8_t port_in(std::uint16_t port) {
  std::uint8_t value;
  __asm__ volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

inline void port_out(std::uint16_t port, std::uint8_t value) {
  __asm__ volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

// The segment the program runs in.
inline std::uint16_t program_segment() {
  std::uint16_t segment;
  __asm__("movw %%cs, %0" : "=r"(segment));
  return segment;
}

// A near pointer's offset in the program's segment; the build keeps every address below 64 KB.
inline std::uint16_t offset_of(const volatile void* p) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

// Memory outside the program's segment goes through FS, which the compiler never uses. It is
// loaded afresh on each access, as an interrupt handler elsewhere may not keep it.
inline std::uint16_t far_word(std::uint16_t segment, std::uint16_t offset) {
  std::uint16_t value;
  __asm__ volatile(
      "pushw %%fs\n\t"
      "movw %w1, %%fs\n\t"
      "movw %%fs:(%2), %w0\n\t"
      "popw %%fs"
      : "=&r"(value)
      : "r"(segment), "r"(static_cast<std::uint32_t>(offset))
      : "memory");
  return value;
}

inline std::uint8_t far_byte(std::uint16_t segment, std::uint16_t offset) {
  return static_cast<std::uint8_t>(far_word(segment, offset));
}

// Copies n double words from the program's segment to segment:0000.
inline void copy_to_segment(std::uint16_t segment, const void* from, std::uint16_t dwords) {
  std::uint32_t source = offset_of(from);
  std::uint32_t target = 0;
  std::uint32_t count = dwords;
  __asm__ volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "cld\n\t"
      "rep movsl (%%esi), %%es:(%%edi)\n\t"
      "popw %%es"
      : "+S"(source), "+D"(target), "+c"(count)
      : "r"(segment)
      : "memory");
}

// Halts until the next interrupt unless the word at segment:offset or the word `near` has
// changed from the values given. The test runs with interrupts disabled and STI's one-
// instruction delay keeps them so until HLT, so an interrupt that changes either word cannot
// come between the test and the halt and leave the processor waiting for the one after it.
// Nothing halts where interrupts were disabled already: no interrupt would end the halt.
inline void halt_unless_changed(std::uint16_t segment, std::uint16_t offset,
                                std::uint16_t far_value, const volatile std::uint16_t& near,
                                std::uint16_t near_value) {
  __asm__ volatile(
      "pushfw\n\t"
      "popw %%ax\n\t"
      "testw $0x200, %%ax\n\t"
      "jz 2f\n\t"
      "pushw %%fs\n\t"
      "movw %w0, %%fs\n\t"
      "cli\n\t"
      "cmpw %w2, %%fs:(%1)\n\t"
      "jne 1f\n\t"
      "cmpw %w4, %3\n\t"
      "jne 1f\n\t"
      "sti\n\t"
      "hlt\n"
      "1:\n\t"
      "sti\n\t"
      "popw %%fs\n"
      "2:"
      :
      : "r"(segment), "r"(static_cast<std::uint32_t>(offset)), "r"(far_value), "m"(near),
        "r"(near_value)
      : "eax", "cc", "memory");
}

// INT 21h function 4Ch.
[[noreturn]] inline void terminate(std::uint8_t code) {
  Registers r;
  r.eax = 0x4C00u | code;
  interrupt<0x21>(r);
  __builtin_unreachable();
}

// INT 21h function 40h on handle 1: text to standard output, which DOS may have redirected.
inline void write_standard_output(const char* text, std::uint16_t length) {
  Registers r;
  r.eax = 0x4000u;
  r.ebx = 1;
  r.ecx = length;
  r.edx = offset_of(text);
  interrupt<0x21>(r);
}

// INT 21h function 35h: the vector's handler, which DOS answers in ES:BX.
struct Vector {
  std::uint16_t segment;
  std::uint16_t offset;
};

inline Vector get_vector(std::uint8_t number) {
  std::uint32_t eax = 0x3500u | number;
  std::uint32_t ebx = 0;
  __asm__ volatile(
      "pushw %%es\n\t"
      "pushl %%ebp\n\t"
      "int $0x21\n\t"
      "popl %%ebp\n\t"
      "movw %%es, %%ax\n\t"
      "popw %%es"
      : "+a"(eax), "+b"(ebx)
      :
      : "ecx", "edx", "esi", "edi", "cc", "memory");
  return Vector{static_cast<std::uint16_t>(eax), static_cast<std::uint16_t>(ebx)};
}

// INT 21h function 25h, which takes the handler in DS:DX: DS is the program's again before
// any memory is touched.
inline void set_vector(std::uint8_t number, Vector handler) {
  std::uint32_t eax = 0x2500u | number;
  std::uint32_t ebx = handler.segment;
  std::uint32_t edx = handler.offset;
  __asm__ volatile(
      "pushw %%ds\n\t"
      "pushl %%ebp\n\t"
      "movw %%bx, %%ds\n\t"
      "int $0x21\n\t"
      "popl %%ebp\n\t"
      "popw %%ds"
      : "+a"(eax), "+b"(ebx), "+d"(edx)
      :
      : "ecx", "esi", "edi", "cc", "memory");
}

}  // namespace vortelan::dos
