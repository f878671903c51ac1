#pragma once
// The numeric start-up and the evaluation of the wave entries on the chosen path.
#include <cfloat>
#include <cstdint>

#include "platform/variable_87.h"
#include "runtime/real6.h"

// The hardware path computes in the host's 80-bit extended type and its libm; the emulation path
// in integer arithmetic. Both give the same tables.
enum class NumericPath : std::uint8_t { kHardware, kEmulation };

// Whether this build has the 80-bit extended type of the coprocessor, as its long double.
inline constexpr bool kHasHardwareExtended = LDBL_MANT_DIG == 64;

// The path for what the environment variable 87 says: unset or asserting a coprocessor, the
// build's 80-bit type; told to emulate it, the emulation. Without an 80-bit type every choice
// falls back to the emulation.
NumericPath ChooseNumericPath(pc::Variable87 setting);

// Reads variable 87 from the environment and fixes the path for the rest of the run.
void NumericStartup();
NumericPath CurrentNumericPath();

enum class Trig : std::uint8_t { kSine, kCosine };

// sin or cos of numerator / divisor, quotient and function in extended precision, stored as a
// Real6.
Real6 TrigOfQuotient(Trig function, std::uint16_t numerator, std::uint16_t divisor,
                     NumericPath path);
