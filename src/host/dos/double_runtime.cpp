// The double arithmetic that compiled code calls: the program is compiled without
// coprocessor instructions (-mno-80387), so the compiler turns each operation on doubles into
// a call of the name below. Each goes to the coprocessor when the start-up found one, and to
// the software doubles otherwise; comparisons are integer work in either case. Nothing here
// may compute with a double itself, which would be a call back into this file.

#include <cstdint>

#include "host/dos/coprocessor.hpp"
#include "host/dos/soft_double.hpp"

#if !VORTELAN_DOS_SOFTWARE_FLOAT
#include "host/dos/x87.hpp"
#endif

namespace {

namespace soft = vortelan::dos::soft;
using vortelan::dos::use_coprocessor;

soft::Bits bits(double x) {
  return __builtin_bit_cast(soft::Bits, x);
}
double value(soft::Bits b) {
  return __builtin_bit_cast(double, b);
}

// What the comparison routines answer: below, at or above zero as a is below, equal to or
// above b, and `unordered` when either is a NaN, chosen by each routine so that its test fails.
int order(double a, double b, int unordered) {
  switch (soft::compare(bits(a), bits(b))) {
    case soft::Order::less:
      return -1;
    case soft::Order::equal:
      return 0;
    case soft::Order::greater:
      return 1;
    case soft::Order::unordered:
      break;
  }
  return unordered;
}

}  // namespace

extern "C" {

double __adddf3(double a, double b) {
#if !VORTELAN_DOS_SOFTWARE_FLOAT
  if (use_coprocessor()) return vortelan::dos::x87::add(a, b);
#endif
  return value(soft::add(bits(a), bits(b)));
}

double __subdf3(double a, double b) {
#if !VORTELAN_DOS_SOFTWARE_FLOAT
  if (use_coprocessor()) return vortelan::dos::x87::subtract(a, b);
#endif
  return value(soft::subtract(bits(a), bits(b)));
}

double __muldf3(double a, double b) {
#if !VORTELAN_DOS_SOFTWARE_FLOAT
  if (use_coprocessor()) return vortelan::dos::x87::multiply(a, b);
#endif
  return value(soft::multiply(bits(a), bits(b)));
}

double __floatsidf(std::int32_t n) {
#if !VORTELAN_DOS_SOFTWARE_FLOAT
  if (use_coprocessor()) return vortelan::dos::x87::from_int(n);
#endif
  return value(soft::from_int(n));
}

double __floatunsidf(std::uint32_t n) {
#if !VORTELAN_DOS_SOFTWARE_FLOAT
  if (use_coprocessor()) return vortelan::dos::x87::from_unsigned(n);
#endif
  return value(soft::from_unsigned(n));
}

std::int32_t __fixdfsi(double a) {
#if !VORTELAN_DOS_SOFTWARE_FLOAT
  if (use_coprocessor()) return vortelan::dos::x87::truncate(a);
#endif
  return soft::truncate(bits(a));
}

int __eqdf2(double a, double b) {
  return order(a, b, 1);
}
int __nedf2(double a, double b) {
  return order(a, b, 1);
}
int __ltdf2(double a, double b) {
  return order(a, b, 1);
}
int __ledf2(double a, double b) {
  return order(a, b, 1);
}
int __gtdf2(double a, double b) {
  return order(a, b, -1);
}
int __gedf2(double a, double b) {
  return order(a, b, -1);
}
int __unorddf2(double a, double b) {
  return soft::compare(bits(a), bits(b)) == soft::Order::unordered ? 1 : 0;
}

}  // extern "C"
