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

// The nearest integer to x / 2^48, a value exactly halfway going to the even neighbour, in
// integer steps only. x / 2^48 must lie well inside the 32-bit range.
inline std::int32_t RoundFixed48(Fixed48 x) {
  constexpr Fixed48 kHalf = kFixedOne / 2;
  const Fixed48 floor = x >> kFixedFractionBits;  // arithmetic shift: rounds down
  const Fixed48 fraction = x & (kFixedOne - 1);
  // Up past a half, and at exactly a half only from an odd floor.
  const bool up = fraction > kHalf || (fraction == kHalf && (floor & 1) != 0);
  return static_cast<std::int32_t>(floor + up);
}
