#include <cmath>

#include "machine/math.hpp"

namespace vortelan {

double sine(double radians) {
  return std::sin(radians);
}
double cosine(double radians) {
  return std::cos(radians);
}

}  // namespace vortelan
