#pragma once
// sin and cos of a quotient on the coprocessor, in the host's 80-bit long double: the numeric
// start-up's hardware path. Kept apart from the rest of the core, which on DOS is built so that
// it cannot execute a coprocessor instruction.
#include <cfloat>
#include <cstdint>

#include "runtime/real6.h"

#if LDBL_MANT_DIG == 64
// sin (cosine false) or cos of numerator / divisor, quotient and function in extended precision.
Extended HardwareTrig(bool cosine, std::uint16_t numerator, std::uint16_t divisor);
#endif
