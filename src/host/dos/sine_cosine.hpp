#pragma once

// The sine and the cosine of an angle in radians, together, computed with nothing but double
// additions and multiplications, for a PC without a coprocessor. Within one unit in the last place
// of the exact value, for angles up to 2^19 pi (beyond that the argument's reduction loses bits);
// the sine of -0 is -0, and of infinity or a NaN a NaN.

namespace vortelan::dos {

struct SineAndCosine {
  double sine;
  double cosine;
};
SineAndCosine software_sine_and_cosine(double radians);

}  // namespace vortelan::dos
