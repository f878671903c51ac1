#pragma once
// The numeric start-up and the evaluation of the wave entries on the chosen path.
#include <cfloat>
#include <cstdint>

#include "platform/variable_87.h"
#include "runtime/fixed48.h"
#include "runtime/real6.h"

// The hardware path computes in the host's 80-bit extended type and its libm; the emulation path
// in integer arithmetic. Both give the same tables.
enum class NumericPath : std::uint8_t { kHardware, kEmulation };

// Whether this build has the 80-bit extended type of the coprocessor, as its long double.
inline constexpr bool kHasHardwareExtended = LDBL_MANT_DIG == 64;

// The path for what the environment variable 87 says: asserting a coprocessor, the build's 80-bit
// type; unset, that type where the machine's probe found a coprocessor, else the emulation; any
// other value, the emulation. Without an 80-bit type every choice falls back to the emulation.
NumericPath ChooseNumericPath(pc::Variable87 setting, bool coprocessor_found);

// Reads variable 87 from the environment, probes for the coprocessor when it is unset, and fixes
// the path for the rest of the run; starts the coprocessor when the path is the hardware one.
void NumericStartup();
NumericPath CurrentNumericPath();

enum class Trig : std::uint8_t { kSine, kCosine };

// sin or cos of numerator / divisor, quotient and function in extended precision, stored as a
// Real6.
Real6 TrigOfQuotient(Trig function, std::uint16_t numerator, std::uint16_t divisor,
                     NumericPath path);
// The same value in fixed point.
Fixed48 FixedTrigOfQuotient(Trig function, std::uint16_t numerator, std::uint16_t divisor,
                            NumericPath path);
