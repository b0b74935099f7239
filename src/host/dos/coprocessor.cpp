#include "host/dos/coprocessor.hpp"

#include <cstdint>

#include "host/dos/bios.hpp"

extern "C" void dos_coprocessor_error_handler();  // coprocessor_error.S; not callable from C++

namespace vortelan::dos {

bool coprocessor_found = false;

namespace {

// An AT wires the coprocessor's error line to IRQ 13, the second interrupt controller's
// line 5.
constexpr std::uint8_t coprocessor_error_vector = 0x75;

// Rounding to nearest, 53-bit precision, every exception masked.
constexpr std::uint16_t control_word = 0x027F;

Vector saved_vector{};
bool vector_taken = false;

}  // namespace

void start_coprocessor() {
  coprocessor_found = coprocessor_present();
  if (!coprocessor_found) return;
  __asm__ volatile("fninit\n\tfldcw %0" : : "m"(control_word));
  saved_vector = get_vector(coprocessor_error_vector);
  set_vector(coprocessor_error_vector,
             Vector{program_segment(),
                    offset_of(reinterpret_cast<void*>(&dos_coprocessor_error_handler))});
  vector_taken = true;
}

void stop_coprocessor() {
  if (!vector_taken) return;
  set_vector(coprocessor_error_vector, saved_vector);
  vector_taken = false;
}

}  // namespace vortelan::dos
