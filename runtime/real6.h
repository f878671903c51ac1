#pragma once
// The demo's one real type and the two roundings its numbers go through.
//
// A Real6 holds a sign, an exponent and a 40-bit significand. It is kept in a double, which holds
// every such value exactly; values only ever enter it through StoreReal6. Every sum of two table
// entries, and every such sum or entry times 8, 16 or 31, is exact in a double too, so the frame
// arithmetic runs on doubles and decides every comparison and rounding as extended precision would.
#include <cstdint>

using Real6 = double;

// A value in the coprocessor's extended format: significand × 2^(exponent − 63), with bit 63 of
// the significand set, or a zero significand for zero.
struct Extended {
  bool negative;
  std::int16_t exponent;
  std::uint64_t significand;
};

// Keeps the top 40 bits of the significand and adds one unit of the 40th when the first dropped
// bit is 1, so halves go away from zero; a carry raises the exponent.
Real6 StoreReal6(Extended value);

// The value as that rounding leaves it: significand × 2^(exponent − 39), with bit 39 of the
// significand set, or a zero significand for zero.
struct Stored40 {
  bool negative;
  int exponent;
  std::uint64_t significand;
};
Stored40 RoundTo40Bits(Extended value);

// The nearest 32-bit integer, a value exactly halfway going to the even neighbour. x must lie
// well inside the 32-bit range, as every value the demo rounds does. Inline and without branches:
// the frame rounds a few thousand values a frame whose fractions follow no pattern.
inline std::int32_t RoundNearest(double x) {
  const auto truncated = static_cast<std::int32_t>(x);
  const double twice_fraction = 2 * (x - truncated);  // exact: |x| < 2^31
  // −1, 0 or 1: whether the fraction reaches half a unit, and on which side.
  const auto halves = static_cast<std::int32_t>(twice_fraction);
  // Past a half the value rounds away from zero; exactly at one, only from an odd neighbour.
  const bool past_half = twice_fraction != halves;
  return truncated + halves * (past_half | (truncated & 1));
}
