// helpers FILE: answers every case of helper_cases.hpp with the DOS build's runtime and math
// and writes the answers to FILE, in the table's order: each unsigned and then each signed
// division (quotient and remainder from separate calls, then from a combined one), each
// memory case's buffer, the sum, difference and product of each pair of double operands and
// each operand truncated, each integer converted, sine and cosine of each angle, and each
// death-ring point. Last comes what became of the coprocessor: whether the program uses one,
// and the handler on its error interrupt before the start-up, after it and after the exit
// processing. Exit code 0, or 2 for a bad command line, 3 when the file cannot be written.

#include "dos_program.hpp"
#include "game/animations.hpp"
#include "helper_cases.hpp"
#include "host/dos/coprocessor.hpp"
#include "host/dos/start.hpp"
#include "machine/math.hpp"

namespace {

using namespace vortelan;
using namespace vortelan::dos_test;

// Operands pass through volatile variables, so that each operation is a call made at run time.
template <typename T>
void divide(OutputFile& file, T n, T d) {
  volatile T vn = n;
  volatile T vd = d;
  T answers[4];
  answers[0] = vn / vd;
  answers[1] = vn % vd;
  const T cn = vn;
  const T cd = vd;
  answers[2] = cn / cd;
  answers[3] = cn % cd;
  file.write(answers, sizeof answers);
}

void memory(OutputFile& file, const MemoryCase& c) {
  unsigned char buffer[memory_buffer_size];
  for (int i = 0; i < memory_buffer_size; ++i) buffer[i] = static_cast<unsigned char>(i);
  volatile std::uint8_t length = c.length;
  switch (c.op) {
    case MemoryOp::set:
      __builtin_memset(buffer + c.target, c.value, length);
      break;
    case MemoryOp::copy:
      __builtin_memcpy(buffer + c.target, buffer + c.source, length);
      break;
    case MemoryOp::move:
      __builtin_memmove(buffer + c.target, buffer + c.source, length);
      break;
  }
  file.write(buffer, sizeof buffer);
}

void double_operations(OutputFile& file) {
  for (const std::uint64_t a : double_operands) {
    for (const std::uint64_t b : double_operands) {
      volatile double va = __builtin_bit_cast(double, a);
      volatile double vb = __builtin_bit_cast(double, b);
      const double answers[3] = {va + vb, va - vb, va * vb};
      file.write(answers, sizeof answers);
    }
  }
  for (const std::uint64_t a : double_operands) {
    volatile double va = __builtin_bit_cast(double, a);
    const std::int32_t truncated = static_cast<std::int32_t>(va);
    file.write(&truncated, sizeof truncated);
  }
  for (const std::int32_t n : converted_integers) {
    volatile std::int32_t vn = n;
    const double converted = vn;
    file.write(&converted, sizeof converted);
  }
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  dos::run_static_constructors();
  CommandLine args;
  if (args.count() != 1) dos::terminate(2);
  OutputFile file(args.word(0));
  const dos::Vector before = dos::get_vector(coprocessor_error_vector);
  dos::start_coprocessor();
  const dos::Vector during = dos::get_vector(coprocessor_error_vector);

  for (const auto& c : unsigned_divisions) divide(file, c.n, c.d);
  for (const auto& c : signed_divisions) divide(file, c.n, c.d);
  for (const auto& c : memory_cases) memory(file, c);
  double_operations(file);
  for (int n = 0; n < math_angles; ++n) {
    volatile double theta = n * degree_in_radians;
    const double values[2] = {sine(theta), cosine(theta)};
    file.write(values, sizeof values);
  }
  for (std::uint16_t i = 0; i < ring_indices; ++i) {
    RingPoint points[ring_radii * ring_pushes];
    for (std::uint16_t r = 0; r < ring_radii; ++r) {
      for (std::uint16_t k = 0; k < ring_pushes; ++k)
        points[r * ring_pushes + k] = ring_point(i, r, k);
    }
    file.write(points, sizeof points);
  }
  const std::uint8_t uses_coprocessor = dos::use_coprocessor() ? 1 : 0;
  dos::stop_coprocessor();
  const dos::Vector after = dos::get_vector(coprocessor_error_vector);
  file.write(&uses_coprocessor, sizeof uses_coprocessor);
  const dos::Vector vectors[3] = {before, during, after};
  file.write(vectors, sizeof vectors);
  file.close();
  dos::terminate(file.ok() ? 0 : 3);
}
