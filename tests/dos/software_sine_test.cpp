// The DOS build's software sine and cosine against the C library's and against the exact
// values, over every angle and radius of the death ring.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "game/animations.hpp"
#include "host/dos/sine_cosine.hpp"
#include "machine/math.hpp"

namespace vortelan {

namespace {
bool software_math = false;
}  // namespace

// The core's math, switched between the C library and the DOS build's software routines.
double sine(double radians) {
  return software_math ? dos::software_sine_and_cosine(radians).sine : std::sin(radians);
}
double cosine(double radians) {
  return software_math ? dos::software_sine_and_cosine(radians).cosine : std::cos(radians);
}

namespace {

RingPoint ring_point_with(bool software, std::uint16_t i, std::uint16_t r, std::uint16_t k) {
  software_math = software;
  const RingPoint p = ring_point(i, r, k);
  software_math = false;
  return p;
}

TEST(SoftwareSine, EveryDeathRingPointLandsWhereTheHostedBuildPutsIt) {
  int differences = 0;
  for (std::uint16_t i = 0; i < 360; ++i) {
    for (std::uint16_t r = 0; r <= 74; ++r) {
      for (std::uint16_t k = 0; k <= 3; ++k) {
        const RingPoint hosted = ring_point_with(false, i, r, k);
        const RingPoint software = ring_point_with(true, i, r, k);
        if (software != hosted && ++differences <= 10) {
          ADD_FAILURE() << "point " << i << " of radius " << r << " pushed " << k << ": software ("
                        << software.x << ", " << software.y << "), hosted (" << hosted.x << ", "
                        << hosted.y << ")";
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

// The ring's points whose place the game's slightly large degree decides, and ring 0.
TEST(SoftwareSine, RingEdgeCases) {
  struct Case {
    std::uint16_t i, r, k;
    RingPoint expected;
  };
  const Case cases[] = {
      {156, 10, 0, {150, 31}},  // 180 degrees: a row above the centre
      {66, 10, 0, {159, 42}},   // 90 degrees: a column left of it
      {336, 10, 0, {170, 32}},  // 360 degrees: on the centre row
      {0, 0, 0, {160, 32}},     {200, 0, 3, {163, 35}},
      {246, 74, 0, {160, -42}},  // 270 degrees, the top of the largest ring
  };
  for (const Case& c : cases) {
    const RingPoint p = ring_point_with(true, c.i, c.r, c.k);
    EXPECT_EQ(p, c.expected) << "point " << c.i << " of radius " << c.r << " pushed " << c.k
                             << ": (" << p.x << ", " << p.y << ")";
  }
}

// How far a double lies from the exact value, in units in the last place of the double
// nearest to it; the long double functions are exact enough to stand for it.
double error_in_units(double value, long double exact) {
  const double nearest = static_cast<double>(exact);
  const double unit = std::nextafter(std::fabs(nearest), HUGE_VAL) - std::fabs(nearest);
  return static_cast<double>(std::fabs(static_cast<long double>(value) - exact) / unit);
}

TEST(SoftwareSine, WithinOneUnitInTheLastPlace) {
  double worst = 0;
  const auto check = [&](double theta) {
    const dos::SineAndCosine v = dos::software_sine_and_cosine(theta);
    const double sine_error = error_in_units(v.sine, sinl(theta));
    const double cosine_error = error_in_units(v.cosine, cosl(theta));
    EXPECT_LT(sine_error, 1.0) << "sine of " << theta;
    EXPECT_LT(cosine_error, 1.0) << "cosine of " << theta;
    worst = std::fmax(worst, std::fmax(sine_error, cosine_error));
  };
  for (int n = 0; n <= 400; ++n) check(n * degree_in_radians);
  RecordProperty("worst_units_over_the_ring", std::to_string(worst));
  std::mt19937_64 random(4);
  for (int n = 0; n < 100000; ++n) {
    check(std::ldexp(static_cast<double>(random() >> 11), -53) * 80 - 40);
  }
  // Close to multiples of pi/2, where the reduced angle is small.
  for (int n = 1; n < 2000; ++n) {
    const double near = n * 1.5707963267948966;
    for (const double theta : {near, std::nextafter(near, 0.0), std::nextafter(near, 1e9)}) {
      check(theta);
      check(-theta);
    }
  }
}

TEST(SoftwareSine, SpecialValues) {
  const auto of = [](double x) { return dos::software_sine_and_cosine(x); };
  EXPECT_TRUE(std::signbit(of(-0.0).sine));
  EXPECT_EQ(of(-0.0).sine, 0.0);
  EXPECT_EQ(of(0.0).cosine, 1.0);
  EXPECT_EQ(of(1e-300).sine, 1e-300);
  EXPECT_EQ(of(0x1p-28).cosine, 1.0);
  EXPECT_TRUE(std::isnan(of(HUGE_VAL).sine));
  EXPECT_TRUE(std::isnan(of(-HUGE_VAL).cosine));
  EXPECT_TRUE(std::isnan(of(std::nan("")).sine));
}

}  // namespace
}  // namespace vortelan
