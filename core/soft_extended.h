#pragma once
// Extended-precision division, sine and cosine in integer arithmetic, for hosts whose compiler has
// no 80-bit long double (or no libm). Results are the correctly rounded extended values for the
// arguments the wave tables use; the coprocessor's own results match them there.
#include <cstdint>

#include "runtime/real6.h"

// numerator / divisor rounded to a 64-bit significand, to nearest with ties to even.
Extended SoftQuotient(std::uint16_t numerator, std::uint16_t divisor);

// sin(x) and cos(x) rounded to a 64-bit significand, for 0 <= x < 2^16.
Extended SoftSine(Extended x);
Extended SoftCosine(Extended x);
