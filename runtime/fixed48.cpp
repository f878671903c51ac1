/*
 * Converts an extended value to a 64-bit count of 2^-48 units, rounding it to 40 bits first as
 * StoreReal6 does.
 */
#include "runtime/fixed48.h"

Fixed48 StoreFixed48(Extended value) {
  const Stored40 stored = RoundTo40Bits(value);
  if (stored.significand == 0) return 0;
  // significand × 2^(exponent − 39) is significand × 2^(exponent + 9) units of 2^-48.
  const int shift = stored.exponent + kFixedFractionBits - 39;
  // For 1.0 the exponent is 0, so 2^39 << 9 gives 2^48; exponents below -9 shift right instead.
  const auto magnitude =
      static_cast<Fixed48>(shift >= 0 ? stored.significand << shift : stored.significand >> -shift);
  return stored.negative ? -magnitude : magnitude;
}
