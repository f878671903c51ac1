#pragma once
// The bulk steps of a frame on the fixed-point tables (runtime/fixed48.h): the band colours and
// the wave colours decided in 64-bit integers, with the comparisons and roundings of the forms in
// cell_kernels.h and the same bytes for every input; the fill in its plain form, and a spread for
// processors without 64-bit registers. The DOS build runs on these alone, so that a machine
// without a coprocessor executes no instruction of one; hosts without vector forms run them too,
// being faster than the plain forms.
#include <cstdint>

#include "core/cell_kernels.h"
#include "core/field_size.h"
#include "runtime/fixed48.h"

struct FixedCellKernels {
  // As CellKernels::colour_bands, on column_wave in fixed point.
  void (*colour_bands)(const Fixed48* column_wave, std::uint8_t* band);
  void (*fill_bands)(std::uint8_t (*field)[kFieldRows], const std::uint8_t* band);
  // As CellKernels::paint_waves, on the waves in fixed point.
  void (*paint_waves)(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                      const Fixed48* column_wave, const Fixed48* row_wave);
  void (*spread_cells)(const std::uint8_t (*field)[kFieldRows], int first, int pixel_rows,
                       std::uint8_t* pixels, std::uint8_t (*inset)[kInsetWidth]);
};

extern const FixedCellKernels kFixedCellKernels;

// The band colour of a column wave: the low byte of Round(wave × 31.0) + 32.
inline std::uint8_t FixedBandColour(Fixed48 column_wave) {
  return static_cast<std::uint8_t>((RoundFixed48(column_wave * 31) + 32) & 0xFF);
}

// Whether a sum of two waves is deep, S × 16.0 < −31.0: S < −31 × 2^-4, which is exact.
inline constexpr Fixed48 kDeepBelow = -31 * (kFixedOne >> 4);
inline bool IsDeepFixed(Fixed48 sum) {
  return sum < kDeepBelow;
}

// The wave colour of a sum: the low byte of 81 − Round(S × 8.0), S × 8.0 being S in units of
// 2^-45.
inline std::uint8_t FixedWaveColour(Fixed48 sum) {
  return static_cast<std::uint8_t>((81 - RoundShifted<kFixedFractionBits - 3>(sum)) & 0xFF);
}
