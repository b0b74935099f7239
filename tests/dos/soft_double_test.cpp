// The DOS build's software doubles against this machine's SSE2, bit for bit: edges, halfway
// cases of rounding, and millions of operands drawn so that each path of each operation is
// taken often (far apart and near exponents, cancellation, results that overflow or fall
// into subnormals, the numbers that the game meets).

#include "host/dos/soft_double.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "sse2.hpp"

namespace vortelan::dos::soft {
namespace {

namespace sse2 = dos_test::sse2;

// The comparison operators compile to UCOMISD.
Order hardware_compare(Bits a, Bits b) {
  const double x = std::bit_cast<double>(a);
  const double y = std::bit_cast<double>(b);
  if (x < y) return Order::less;
  if (x == y) return Order::equal;
  if (x > y) return Order::greater;
  return Order::unordered;
}

std::string hex(Bits a) {
  char text[48];
  std::snprintf(text, sizeof text, "%016llx (%.17g)", static_cast<unsigned long long>(a),
                std::bit_cast<double>(a));
  return text;
}

using Binary = Bits (*)(Bits, Bits);
struct BinaryOperation {
  const char* name;
  Binary software;
  Binary hardware;
};
const BinaryOperation binary_operations[] = {
    {"add", add, sse2::add},
    {"subtract", subtract, sse2::subtract},
    {"multiply", multiply, sse2::multiply},
};

std::string show(Bits a) {
  return hex(a);
}
std::string show(std::int32_t n) {
  return std::to_string(n);
}
std::string show(Order order) {
  static const char* const names[] = {"less", "equal", "greater", "unordered"};
  return names[static_cast<int>(order)];
}

// Counts the operands on which software and hardware differ, and names the first few.
class Tally {
 public:
  explicit Tally(const char* what) : what_(what) {}
  ~Tally() {
    EXPECT_EQ(differences_, 0u) << what_ << ": " << differences_ << " of " << count_
                                << " operands differ";
  }
  // describe() names the operands, only when they fail.
  template <typename Value, typename Describe>
  void check(Value software, Value hardware, Describe describe) {
    ++count_;
    if (software == hardware) return;
    if (++differences_ <= 5) {
      ADD_FAILURE() << what_ << " " << describe() << ": software " << show(software)
                    << ", hardware " << show(hardware);
    }
  }
  void binary(const BinaryOperation& op, Bits a, Bits b) {
    check(op.software(a, b), op.hardware(a, b),
          [&] { return std::string(op.name) + " " + hex(a) + ", " + hex(b); });
  }
  void compare(Bits a, Bits b) {
    check(soft::compare(a, b), hardware_compare(a, b),
          [&] { return "compare " + hex(a) + ", " + hex(b); });
  }
  void truncate(Bits a) {
    check(soft::truncate(a), sse2::truncate(a), [&] { return "truncate " + hex(a); });
  }

 private:
  const char* what_;
  std::uint64_t count_ = 0;
  std::uint64_t differences_ = 0;
};

Bits bits(double x) {
  return std::bit_cast<Bits>(x);
}

// The edges of the format, and the values that the game meets: 16-bit tick counts, the ring's
// angles in the game's degree, its centre and radii, the sine near its zeros.
const std::vector<Bits>& edges() {
  static const std::vector<Bits> values = [] {
    const Bits positive[] = {
        0,                      // zero
        1,                      // the smallest subnormal
        0x000FFFFFFFFFFFFFull,  // the largest subnormal
        0x0008000000000000ull,
        0x0010000000000000ull,  // the smallest normal number
        0x0010000000000001ull,
        0x7FEFFFFFFFFFFFFFull,  // the largest finite number
        0x7FE0000000000000ull,
        0x7FF0000000000000ull,  // infinity
        0x7FF8000000000000ull,  // a quiet NaN
        0x7FF0000000000001ull,  // a signalling NaN
        0x7FFC00000000ABCDull,
        bits(1.0),
        bits(0.5),
        bits(1.0 - 0x1p-53),
        bits(1.0 + 0x1p-52),
        bits(2.0),
        bits(3.0),
        bits(0x1p52),
        bits(0x1p53),
        bits(0x1p53 + 2),
        bits(0x1p31),
        bits(0x1p31 - 1),
        bits(0x1p31 - 0.5),
        bits(0x1p31 + 1),
        bits(0x1p32),
        bits(0.9999999999999999),
        bits(24.0),
        bits(32.0),
        bits(35.0),
        bits(74.0),
        bits(160.0),
        bits(163.0),
        bits(200.0),
        bits(383.0),
        bits(65535.0),
        bits(3.141592654 / 180),
        bits(383 * (3.141592654 / 180)),
        bits(4.1020685e-10),
        bits(8.2041370e-10),
        bits(1e-300),
        bits(1e300),
    };
    std::vector<Bits> all;
    for (const Bits b : positive) {
      all.push_back(b);
      all.push_back(b | sign_bit);
    }
    return all;
  }();
  return values;
}

TEST(SoftDouble, EdgesMatchTheHardware) {
  const auto& values = edges();
  for (const auto& op : binary_operations) {
    Tally tally(op.name);
    for (const Bits a : values) {
      for (const Bits b : values) tally.binary(op, a, b);
    }
  }
  Tally compares("compare");
  Tally truncations("truncate");
  for (const Bits a : values) {
    truncations.truncate(a);
    for (const Bits b : values) compares.compare(a, b);
  }
}

TEST(SoftDouble, IntegersConvertExactly) {
  Tally tally("from_int");
  const std::int32_t special[] = {0,
                                  1,
                                  -1,
                                  2,
                                  -2,
                                  32767,
                                  -32768,
                                  65535,
                                  INT32_MAX,
                                  INT32_MIN,
                                  INT32_MIN + 1,
                                  0x00FFFFFF,
                                  0x01000001,
                                  0x7FFFFFC0,
                                  -0x7FFFFFC1};
  for (const std::int32_t n : special) {
    tally.check(from_int(n), sse2::from_int(n), [&] { return std::to_string(n); });
  }
  for (std::int32_t n = -70000; n <= 70000; ++n) {
    tally.check(from_int(n), sse2::from_int(n), [&] { return std::to_string(n); });
  }
  std::mt19937_64 random(1);
  for (int i = 0; i < 200000; ++i) {
    const auto u = static_cast<std::uint32_t>(random());
    const auto n = static_cast<std::int32_t>(u);
    tally.check(from_int(n), sse2::from_int(n), [&] { return std::to_string(n); });
    tally.check(from_unsigned(u), sse2::from_unsigned(u),
                [&] { return "unsigned " + std::to_string(u); });
  }
}

// Operands whose exact result lies halfway between two doubles, where only ties to even decides.
TEST(SoftDouble, HalfwayCasesRoundToEven) {
  std::mt19937_64 random(2);
  Tally sums("halfway sums");
  Tally products("halfway products");
  for (int i = 0; i < 200000; ++i) {
    // An integer of 53 bits plus or minus a half, scaled alike: odd integers round up, even
    // ones stay.
    const int scale = static_cast<int>(random() % 2000) - 1040;
    const double whole = std::ldexp(static_cast<double>((random() >> 11) | (1ull << 52)), scale);
    const double half = std::ldexp(0.5, scale);
    sums.binary(binary_operations[0], bits(whole), bits(half));
    sums.binary(binary_operations[0], bits(-whole), bits(-half));
    sums.binary(binary_operations[1], bits(whole), bits(half));
    // Odd p and q whose product has 54 bits: its last bit is the one rounded away.
    const std::uint64_t p = (random() % (1ull << 26)) | (1ull << 26) | 1;
    const std::uint64_t low = ((1ull << 53) + p - 1) / p;
    const std::uint64_t high = ((1ull << 54) - 1) / p;
    const std::uint64_t q = (low + random() % (high - low + 1)) | 1;
    if (p * q < (1ull << 53) || p * q >= (1ull << 54)) continue;
    const int p_scale = static_cast<int>(random() % 2100) - 1100;
    const int q_scale = static_cast<int>(random() % 2100) - 1100;
    products.binary(binary_operations[2], bits(std::ldexp(static_cast<double>(p), p_scale)),
                    bits(std::ldexp(static_cast<double>(q), q_scale)));
  }
}

// Random operands from several shapes; each call gives one.
using Shape = std::function<Bits(std::mt19937_64&)>;

Bits with_exponent(std::mt19937_64& random, int biased) {
  const Bits sign = random() & sign_bit;
  return sign | (static_cast<Bits>(biased) << 52) | (random() >> 12);
}

std::vector<std::pair<const char*, Shape>> shapes() {
  return {
      {"any bits", [](std::mt19937_64& r) { return static_cast<Bits>(r()); }},
      // Exponents near each other, over the whole range: alignment, carries, cancellation.
      {"near exponents",
       [](std::mt19937_64& r) {
         static thread_local int centre = 1023;
         if (r() % 2 == 0) centre = static_cast<int>(r() % 2046) + 1;
         const int e = centre + static_cast<int>(r() % 9) - 4;
         return with_exponent(r, e < 0 ? 0 : e > 2046 ? 2046 : e);
       }},
      // Near the bottom and the top of the range: subnormal results and overflow.
      {"tiny", [](std::mt19937_64& r) { return with_exponent(r, static_cast<int>(r() % 60)); }},
      {"huge",
       [](std::mt19937_64& r) { return with_exponent(r, 2046 - static_cast<int>(r() % 60)); }},
      {"halves of the range",
       [](std::mt19937_64& r) {
         // Pairs whose product lands near the limits.
         return with_exponent(
             r, r() % 2 == 0 ? static_cast<int>(r() % 40) : 1000 + static_cast<int>(r() % 1046));
       }},
      // What the death ring computes with: small integers, angles, sines and products.
      {"the game's numbers",
       [](std::mt19937_64& r) {
         switch (r() % 4) {
           case 0:
             return bits(static_cast<double>(r() % 65536));
           case 1:
             return bits(static_cast<double>(r() % 360 + 24) * (3.141592654 / 180));
           case 2:
             return bits(std::sin(static_cast<double>(r() % 400) * (3.141592654 / 180)));
           default:
             return bits(std::ldexp(static_cast<double>(r() >> 11), -53) * 150 - 75);
         }
       }},
  };
}

TEST(SoftDouble, MillionsOfOperandsMatchTheHardware) {
  constexpr int pairs_per_shape = 400000;
  std::mt19937_64 random(3);
  for (const auto& [name, shape] : shapes()) {
    SCOPED_TRACE(name);
    Tally arithmetic(name);
    Tally others(name);
    for (int i = 0; i < pairs_per_shape; ++i) {
      const Bits a = shape(random);
      const Bits b = shape(random);
      for (const auto& op : binary_operations) arithmetic.binary(op, a, b);
      others.compare(a, b);
      others.truncate(a);
    }
  }
}

// Values around every power of two that truncation meets, and halves between integers.
TEST(SoftDouble, TruncationTowardZero) {
  Tally tally("truncate");
  for (int e = -3; e <= 34; ++e) {
    const double p = std::ldexp(1.0, e);
    for (const double x : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e308), p + 0.5, p - 0.5}) {
      tally.truncate(bits(x));
      tally.truncate(bits(-x));
    }
  }
}

}  // namespace
}  // namespace vortelan::dos::soft
