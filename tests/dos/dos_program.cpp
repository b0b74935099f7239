#include "dos_program.hpp"

namespace vortelan::dos_test {

using dos::interrupt_failed;
using dos::Registers;

CommandLine::CommandLine() {
  // The PSP's first 256 bytes lie below the program image in the same segment; the address
  // goes through an empty asm so that the compiler does not take it for a null pointer.
  const volatile char* psp;
  __asm__("" : "=r"(psp) : "0"(0));
  const int length = psp[0x80] & 0x7F;
  for (int i = 0; i < length; ++i) text_[i] = psp[0x81 + i];
  int i = 0;
  while (i < length && count_ < max_words) {
    while (i < length && (text_[i] == ' ' || text_[i] == '\t')) text_[i++] = '\0';
    if (i >= length || text_[i] == '\r') break;
    words_[count_++] = &text_[i];
    while (i < length && text_[i] != ' ' && text_[i] != '\t' && text_[i] != '\r') ++i;
    if (i < length) text_[i++] = '\0';
  }
}

bool same_text(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

OutputFile::OutputFile(const char* name) {
  Registers r;
  r.eax = 0x3C00;  // create, or empty, a file of no attributes
  r.edx = dos::offset_of(name);
  if (interrupt_failed<0x21>(r)) return;
  handle_ = static_cast<std::uint16_t>(r.eax);
  ok_ = true;
}

void OutputFile::write(const void* data, std::uint16_t n) {
  if (!ok_) return;
  Registers r;
  r.eax = 0x4000;
  r.ebx = handle_;
  r.ecx = n;
  r.edx = dos::offset_of(data);
  if (interrupt_failed<0x21>(r) || static_cast<std::uint16_t>(r.eax) != n) ok_ = false;
}

void OutputFile::close() {
  Registers r;
  r.eax = 0x3E00;
  r.ebx = handle_;
  if (interrupt_failed<0x21>(r)) ok_ = false;
}

}  // namespace vortelan::dos_test
