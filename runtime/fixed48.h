#pragma once
// The table values in fixed point, for the frame's decisions on machines without a coprocessor.
//
// Every nonzero table entry is at least 0.0035 in magnitude, 2^-9 or more, and has a 40-bit
// significand, so it is an exact multiple of 2^-48 below 2 in magnitude: as value × 2^48 it is an
// integer under 2^49. Sums of two entries and those sums or entries times 8, 16 or 31 stay below
// 2^54, so the frame adds, scales, compares and rounds them in 64-bit integers exactly, with the
// results that extended precision gives.
#include <cstdint>

#include "runtime/real6.h"

using Fixed48 = std::int64_t;  // value × 2^48

inline constexpr int kFixedFractionBits = 48;
inline constexpr Fixed48 kFixedOne = Fixed48{1} << kFixedFractionBits;

// The value as StoreReal6 keeps it, in fixed point. Exact for zero and for magnitudes from 2^-9
// up to 2^14, which covers every table value; smaller magnitudes lose their bits below 2^-48.
Fixed48 StoreFixed48(Extended value);

#if !ZORVA_FIXED_POINT_ONLY
// A table value held as a Real6, in fixed point; exact for every value StoreFixed48 is exact for.
inline Fixed48 FixedFromReal6(Real6 value) {
  return static_cast<Fixed48>(value * 0x1p48);
}
#endif

// The nearest integer to x / 2^kShift, a value exactly halfway going to the even neighbour, in
// integer steps only: half a unit added and the sum's floor taken, which at exactly a half is the
// upper neighbour, then at a half the even one of it and the one below. The quotient must lie well
// inside the 32-bit range.
template <int kShift>
inline std::int32_t RoundShifted(Fixed48 x) {
  static_assert(kShift > 0 && kShift < 63);
  constexpr Fixed48 kUnit = Fixed48{1} << kShift;
  const Fixed48 raised = x + kUnit / 2;
  auto floor = static_cast<std::int32_t>(raised >> kShift);  // arithmetic: rounds down
  // Exact halves are rare among the values rounded, so the test is one that is seldom taken.
  if (__builtin_expect((raised & (kUnit - 1)) == 0, 0)) floor &= ~std::int32_t{1};
  return floor;
}

// The nearest integer to x / 2^48, halves to even.
inline std::int32_t RoundFixed48(Fixed48 x) {
  return RoundShifted<kFixedFractionBits>(x);
}
