#include "core/numerics.h"

#include <cfloat>

#include "core/soft_extended.h"
#include "platform/pc.h"

#if LDBL_MANT_DIG == 64
#include <cmath>
#endif

namespace {

NumericPath g_numeric_path = NumericPath::kEmulation;

#if LDBL_MANT_DIG == 64
Extended FromLongDouble(long double value) {
  if (value == 0.0L) return Extended{std::signbit(value), 0, 0};
  int exponent;
  const long double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  return Extended{value < 0.0L, static_cast<std::int16_t>(exponent - 1), significand};
}

Extended HardwareTrig(Trig function, std::uint16_t numerator, std::uint16_t divisor) {
  const long double quotient =
      static_cast<long double>(numerator) / static_cast<long double>(divisor);
  return FromLongDouble(function == Trig::kSine ? std::sin(quotient) : std::cos(quotient));
}
#endif

Extended SoftTrig(Trig function, std::uint16_t numerator, std::uint16_t divisor) {
  const Extended quotient = SoftQuotient(numerator, divisor);
  return function == Trig::kSine ? SoftSine(quotient) : SoftCosine(quotient);
}

}  // namespace

NumericPath ChooseNumericPath(pc::Variable87 setting) {
  const bool use_coprocessor = setting != pc::Variable87::kEmulation;
  return use_coprocessor && kHasHardwareExtended ? NumericPath::kHardware : NumericPath::kEmulation;
}

void NumericStartup() {
  g_numeric_path = ChooseNumericPath(pc::ReadVariable87());
}

NumericPath CurrentNumericPath() {
  return g_numeric_path;
}

Real6 TrigOfQuotient(Trig function, std::uint16_t numerator, std::uint16_t divisor,
                     NumericPath path) {
#if LDBL_MANT_DIG == 64
  if (path == NumericPath::kHardware) {
    return StoreReal6(HardwareTrig(function, numerator, divisor));
  }
#else
  (void)path;
#endif
  return StoreReal6(SoftTrig(function, numerator, divisor));
}
