#include "core/hardware_trig.h"

#if LDBL_MANT_DIG == 64
#include <cmath>

namespace {

Extended FromLongDouble(long double value) {
  if (value == 0.0L) return Extended{std::signbit(value), 0, 0};
  int exponent;
  const long double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  return Extended{value < 0.0L, static_cast<std::int16_t>(exponent - 1), significand};
}

}  // namespace

Extended HardwareTrig(bool cosine, std::uint16_t numerator, std::uint16_t divisor) {
  const long double quotient =
      static_cast<long double>(numerator) / static_cast<long double>(divisor);
  return FromLongDouble(cosine ? std::cos(quotient) : std::sin(quotient));
}
#endif
