#pragma once

namespace vortelan {

// Sine and cosine in double precision, of an angle in radians. Each build supplies them: the
// hosted builds from the C library, the DOS build from the coprocessor or, on a PC without one,
// in software.
double sine(double radians);
double cosine(double radians);

}  // namespace vortelan
