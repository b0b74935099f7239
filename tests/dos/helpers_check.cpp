// Compares what the DOS build's runtime and math answered under DOSBox (the file that a
// helpers program wrote, named by VORTELAN_DOS_HELPERS) with the host's answers to the same
// cases. VORTELAN_DOS_COPROCESSOR says whether that program was to use the coprocessor
// (1: DOSBox always has one) or to compute in software (0).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/animations.hpp"
#include "helper_cases.hpp"
#include "machine/math.hpp"
#include "sse2.hpp"

namespace vortelan::dos_test {
namespace {

// The DOS program's answers, read in the order it wrote them.
class Answers {
 public:
  static Answers& get() {
    static Answers answers;
    return answers;
  }

  bool loaded() const { return !bytes_.empty(); }
  template <typename T>
  T next() {
    T value{};
    if (offset_ + sizeof(T) <= bytes_.size()) std::memcpy(&value, &bytes_[offset_], sizeof(T));
    offset_ += sizeof(T);
    return value;
  }
  // Places the reader at the answers of one part of the file.
  void seek(std::size_t offset) { offset_ = offset; }
  std::size_t size() const { return bytes_.size(); }

 private:
  Answers() {
    const char* path = std::getenv("VORTELAN_DOS_HELPERS");
    if (path == nullptr) return;
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<char> bytes_;
  std::size_t offset_ = 0;
};

constexpr std::size_t unsigned_size = std::size(unsigned_divisions) * 4 * sizeof(std::uint64_t);
constexpr std::size_t signed_size = std::size(signed_divisions) * 4 * sizeof(std::int64_t);
constexpr std::size_t memory_size = std::size(memory_cases) * memory_buffer_size;
constexpr std::size_t operands = std::size(double_operands);
constexpr std::size_t doubles_size = operands * operands * 3 * sizeof(double) +
                                     operands * sizeof(std::int32_t) +
                                     std::size(converted_integers) * sizeof(double);
constexpr std::size_t math_size = math_angles * 2 * sizeof(double);
constexpr std::size_t ring_size = ring_indices * ring_radii * ring_pushes * sizeof(RingPoint);
constexpr std::size_t coprocessor_size = 1 + 3 * 2 * sizeof(std::uint16_t);

constexpr std::size_t signed_offset = unsigned_size;
constexpr std::size_t memory_offset = signed_offset + signed_size;
constexpr std::size_t doubles_offset = memory_offset + memory_size;
constexpr std::size_t math_offset = doubles_offset + doubles_size;
constexpr std::size_t ring_offset = math_offset + math_size;
constexpr std::size_t coprocessor_offset = ring_offset + ring_size;

class DosHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(answers().loaded()) << "no answers: set VORTELAN_DOS_HELPERS to helpers.com's file";
    ASSERT_EQ(answers().size(), coprocessor_offset + coprocessor_size);
  }
  static Answers& answers() { return Answers::get(); }
};

template <typename T>
void expect_division(Answers& answers, T n, T d) {
  SCOPED_TRACE(::testing::Message() << n << " / " << d);
  const T q = n / d;
  const T r = n % d;
  EXPECT_EQ(answers.next<T>(), q) << "quotient";
  EXPECT_EQ(answers.next<T>(), r) << "remainder";
  EXPECT_EQ(answers.next<T>(), q) << "quotient with the remainder";
  EXPECT_EQ(answers.next<T>(), r) << "remainder with the quotient";
}

TEST_F(DosHelpers, DivisionsMatchTheHost) {
  answers().seek(0);
  for (const auto& c : unsigned_divisions) expect_division(answers(), c.n, c.d);
  answers().seek(signed_offset);
  for (const auto& c : signed_divisions) expect_division(answers(), c.n, c.d);
}

TEST_F(DosHelpers, MemoryRoutinesMatchTheHost) {
  answers().seek(memory_offset);
  for (const auto& c : memory_cases) {
    unsigned char expected[memory_buffer_size];
    for (int i = 0; i < memory_buffer_size; ++i) expected[i] = static_cast<unsigned char>(i);
    switch (c.op) {
      case MemoryOp::set:
        std::memset(expected + c.target, c.value, c.length);
        break;
      case MemoryOp::copy:
        if (c.length != 0) std::memcpy(expected + c.target, expected + c.source, c.length);
        break;
      case MemoryOp::move:
        std::memmove(expected + c.target, expected + c.source, c.length);
        break;
    }
    SCOPED_TRACE(::testing::Message() << "op " << static_cast<int>(c.op) << " to " << int{c.target}
                                      << " from " << int{c.source} << " length " << int{c.length});
    for (int i = 0; i < memory_buffer_size; ++i) {
      EXPECT_EQ(answers().next<std::uint8_t>(), expected[i]) << "byte " << i;
    }
  }
}

// Bit for bit, whichever way the program computed them: IEEE doubles leave no choice.
TEST_F(DosHelpers, DoubleOperationsMatchTheHost) {
  answers().seek(doubles_offset);
  const auto hex = [](std::uint64_t b) { return ::testing::Message() << std::hex << b; };
  for (const std::uint64_t a : double_operands) {
    for (const std::uint64_t b : double_operands) {
      SCOPED_TRACE(hex(a) << " and " << hex(b));
      EXPECT_EQ(answers().next<std::uint64_t>(), sse2::add(a, b)) << "sum";
      EXPECT_EQ(answers().next<std::uint64_t>(), sse2::subtract(a, b)) << "difference";
      EXPECT_EQ(answers().next<std::uint64_t>(), sse2::multiply(a, b)) << "product";
    }
  }
  for (const std::uint64_t a : double_operands) {
    EXPECT_EQ(answers().next<std::int32_t>(), sse2::truncate(a)) << "truncated " << hex(a);
  }
  for (const std::int32_t n : converted_integers) {
    EXPECT_EQ(answers().next<std::uint64_t>(), sse2::from_int(n)) << "converted " << n;
  }
}

// With a coprocessor the program holds its error interrupt while it runs and gives it back
// at the end; without one it leaves the vector alone.
TEST_F(DosHelpers, CoprocessorVectorGivenBack) {
  const char* expected = std::getenv("VORTELAN_DOS_COPROCESSOR");
  ASSERT_NE(expected, nullptr) << "set VORTELAN_DOS_COPROCESSOR to 1 or 0";
  const bool coprocessor = std::string(expected) == "1";
  answers().seek(coprocessor_offset);
  EXPECT_EQ(answers().next<std::uint8_t>(), coprocessor ? 1 : 0) << "uses the coprocessor";
  struct Vector {
    std::uint16_t segment, offset;
    bool operator==(const Vector&) const = default;
  };
  const auto before = answers().next<Vector>();
  const auto during = answers().next<Vector>();
  const auto after = answers().next<Vector>();
  EXPECT_EQ(during != before, coprocessor) << "the vector was taken during the run";
  EXPECT_TRUE(after == before) << "the vector was given back";
}

double unit_in_last_place(double x) {
  return std::nextafter(std::fabs(x), HUGE_VAL) - std::fabs(x);
}

// The coprocessor rounds its 64-bit result to double once more, and the software routines
// are within one unit of the exact value, so a value may be one unit in the last place from
// the C library's.
TEST_F(DosHelpers, SineAndCosineWithinOneUnitInTheLastPlace) {
  answers().seek(math_offset);
  for (int n = 0; n < math_angles; ++n) {
    const double theta = n * degree_in_radians;
    const double dos_sine = answers().next<double>();
    const double dos_cosine = answers().next<double>();
    SCOPED_TRACE(::testing::Message() << n << " degrees");
    EXPECT_LE(std::fabs(dos_sine - std::sin(theta)), unit_in_last_place(std::sin(theta)));
    EXPECT_LE(std::fabs(dos_cosine - std::cos(theta)), unit_in_last_place(std::cos(theta)));
  }
}

// What the player sees of the math: every pixel of every death ring.
TEST_F(DosHelpers, DeathRingPointsMatchTheHostedBuild) {
  answers().seek(ring_offset);
  int differences = 0;
  for (std::uint16_t i = 0; i < ring_indices; ++i) {
    for (std::uint16_t r = 0; r < ring_radii; ++r) {
      for (std::uint16_t k = 0; k < ring_pushes; ++k) {
        const RingPoint dos = answers().next<RingPoint>();
        const RingPoint hosted = ring_point(i, r, k);
        if (dos != hosted && ++differences <= 10) {
          ADD_FAILURE() << "point " << i << " of radius " << r << " pushed " << k << ": DOS ("
                        << dos.x << ", " << dos.y << "), hosted (" << hosted.x << ", " << hosted.y
                        << ")";
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace vortelan::dos_test
