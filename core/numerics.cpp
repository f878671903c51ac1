/*
 * Picks hardware or integer arithmetic once at start-up, and evaluates sines and cosines of 16-bit
 * quotients on the path the caller passes. The evaluators do not read the stored choice, so a
 * caller has to fetch it after NumericStartup has run. Both paths yield an Extended, narrowed only
 * at the end to Real6 or Fixed48.
 */
#include "core/numerics.h"

#include "core/hardware_trig.h"
#include "core/soft_extended.h"
#include "platform/pc.h"

namespace {

NumericPath g_numeric_path = NumericPath::kEmulation;

Extended SoftTrig(Trig function, std::uint16_t numerator, std::uint16_t divisor) {
  // Rounded to 64 significant bits before the function is applied, as on the hardware path;
  // divisor must not be 0, as this is an integer division.
  const Extended quotient = SoftQuotient(numerator, divisor);
  return function == Trig::kSine ? SoftSine(quotient) : SoftCosine(quotient);
}

Extended TrigExtended(Trig function, std::uint16_t numerator, std::uint16_t divisor,
                      NumericPath path) {
#if LDBL_MANT_DIG == 64
  if (path == NumericPath::kHardware) {
    return HardwareTrig(function == Trig::kCosine, numerator, divisor);
  }
#else
  (void)path;
#endif
  // Without an 80-bit long double, even kHardware ends up here.
  return SoftTrig(function, numerator, divisor);
}

}  // namespace

NumericPath ChooseNumericPath(pc::Variable87 setting, bool coprocessor_found) {
  const bool use_coprocessor = setting == pc::Variable87::kCoprocessor ||
                               (setting == pc::Variable87::kUnset && coprocessor_found);
  return use_coprocessor && kHasHardwareExtended ? NumericPath::kHardware : NumericPath::kEmulation;
}

// The probe runs only when the variable leaves the choice to the program: a value that asserts
// a coprocessor is taken at its word, and one that asks for the emulation touches none.
void NumericStartup() {
  const pc::Variable87 setting = pc::ReadVariable87();
  const bool found = setting == pc::Variable87::kUnset && pc::CoprocessorPresent();
  g_numeric_path = ChooseNumericPath(setting, found);
  // Must precede the first evaluation on the hardware path; emulation leaves the coprocessor
  // unstarted.
  if (g_numeric_path == NumericPath::kHardware) pc::StartCoprocessor();
}

NumericPath CurrentNumericPath() {
  return g_numeric_path;
}

Real6 TrigOfQuotient(Trig function, std::uint16_t numerator, std::uint16_t divisor,
                     NumericPath path) {
  return StoreReal6(TrigExtended(function, numerator, divisor, path));
}

Fixed48 FixedTrigOfQuotient(Trig function, std::uint16_t numerator, std::uint16_t divisor,
                            NumericPath path) {
  return StoreFixed48(TrigExtended(function, numerator, divisor, path));
}
