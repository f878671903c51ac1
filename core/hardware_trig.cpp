#include "core/hardware_trig.h"

#if LDBL_MANT_DIG == 64

// The compiler's own forms of the long double functions, not <cmath>: on DOS the build is
// freestanding, and what a hosted library's <cmath> pulls in (exceptions, special functions)
// differs from one compiler release to the next. Hosted, these are the C library's sinl, cosl,
// frexpl and ldexpl, as std::sin and the rest are; on DOS, platform/dos/libm.cpp's.
namespace {

Extended FromLongDouble(long double value) {
  if (value == 0.0L) return Extended{__builtin_signbit(value) != 0, 0, 0};
  int exponent;
  const long double fraction = __builtin_frexpl(__builtin_fabsl(value), &exponent);  // [0.5, 1)
  const auto significand = static_cast<std::uint64_t>(__builtin_ldexpl(fraction, 64));
  return Extended{value < 0.0L, static_cast<std::int16_t>(exponent - 1), significand};
}

}  // namespace

Extended HardwareTrig(bool cosine, std::uint16_t numerator, std::uint16_t divisor) {
  const long double quotient =
      static_cast<long double>(numerator) / static_cast<long double>(divisor);
  return FromLongDouble(cosine ? __builtin_cosl(quotient) : __builtin_sinl(quotient));
}
#endif
