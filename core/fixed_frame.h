#pragma once
// The bulk steps of a frame on the fixed-point tables (runtime/fixed48.h): the band colours and
// the wave colours decided in integers (the wave colours in 32-bit words, below), with the
// comparisons and roundings of the forms in cell_kernels.h and the same bytes for every input;
// a fill and a spread by look-up tables, for processors without 64-bit registers. Hosts without
// vector forms run them, being faster than the plain forms. The DOS build decides its colours by
// the same functions, in steps of its own (coded_field.h), so that a machine without a coprocessor
// executes no instruction of one.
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

// The same decisions in 32-bit words, for processors whose registers are no wider: the sum of a
// column wave and a row wave is taken with the rounding's half unit already added to the column,
// as a low and a high word. Both decisions then rest on the high word alone, but for the rare
// exact half, whose low word must be 0 too.
struct RaisedSum {
  std::uint32_t low;
  std::int32_t high;
};
inline constexpr int kWaveUnitBits = kFixedFractionBits - 3;  // S × 8.0 counts units of 2^-45
inline constexpr int kWaveUnitHighBits = kWaveUnitBits - 32;
static_assert(kWaveUnitHighBits > 0);

// The column wave plus half a unit, as the first term of its cells' raised sums.
inline RaisedSum RaiseColumn(Fixed48 column_wave) {
  const Fixed48 raised = column_wave + (Fixed48{1} << (kWaveUnitBits - 1));
  return {static_cast<std::uint32_t>(raised), static_cast<std::int32_t>(raised >> 32)};
}

inline RaisedSum AddRowWave(RaisedSum column, Fixed48 row_wave) {
  const std::uint32_t low = column.low + static_cast<std::uint32_t>(row_wave);
  const std::uint32_t carry = low < column.low ? 1 : 0;
  const std::uint32_t high =
      static_cast<std::uint32_t>(column.high) + static_cast<std::uint32_t>(row_wave >> 32) + carry;
  return {low, static_cast<std::int32_t>(high)};
}

// S < −31 × 2^-4 is S + half a unit < −30 × 2^-4, whose low word is 0: a high word below its high
// word.
inline constexpr std::int32_t kDeepRaisedHigh =
    static_cast<std::int32_t>((kDeepBelow + (Fixed48{1} << (kWaveUnitBits - 1))) >> 32);
static_assert(((kDeepBelow + (Fixed48{1} << (kWaveUnitBits - 1))) & 0xFFFFFFFF) == 0);
inline bool IsDeepRaised(RaisedSum sum) {
  return sum.high < kDeepRaisedHigh;
}

inline std::uint8_t WaveColourRaised(RaisedSum sum) {
  std::int32_t floor = sum.high >> kWaveUnitHighBits;  // arithmetic: rounds down
  constexpr std::int32_t kHighFraction = (std::int32_t{1} << kWaveUnitHighBits) - 1;
  if (__builtin_expect((sum.high & kHighFraction) == 0, 0) && sum.low == 0) floor &= ~1;
  return static_cast<std::uint8_t>((81 - floor) & 0xFF);
}

// The high word of a row wave, which the decisions below take first; the row wave itself is read
// only where that does not decide.
inline std::uint32_t HighWord(Fixed48 wave) {
  return static_cast<std::uint32_t>(wave >> 32);
}

// The wave colour of a raised sum, first from the high words alone: the carry from the low words
// adds 0 or 1 to their sum, which moves the colour, or may make an exact half, only where the
// sum's low bits below the unit are all ones or all zeros.
inline std::uint8_t WaveColourRaised(RaisedSum column, std::uint32_t row_high,
                                     const Fixed48& row_wave) {
  const std::uint32_t high_words = static_cast<std::uint32_t>(column.high) + row_high;
  constexpr std::uint32_t kBelowUnit = (std::uint32_t{1} << kWaveUnitHighBits) - 1;
  if (__builtin_expect(((high_words + 1) & (kBelowUnit - 1)) == 0, 0))
    return WaveColourRaised(AddRowWave(column, row_wave));
  return static_cast<std::uint8_t>(
      (81 - (static_cast<std::int32_t>(high_words) >> kWaveUnitHighBits)) & 0xFF);
}
inline std::uint8_t WaveColourRaised(RaisedSum column, Fixed48 row_wave) {
  return WaveColourRaised(column, HighWord(row_wave), row_wave);
}

// Whether a raised sum is deep, first from the high words alone, whose sum the carry raises by 0
// or 1: only a sum one below the deep boundary's high word is left to the carry.
inline bool IsDeepRaised(RaisedSum column, std::uint32_t row_high, const Fixed48& row_wave) {
  const auto high_words =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(column.high) + row_high);
  if (__builtin_expect(high_words == kDeepRaisedHigh - 1, 0))
    return IsDeepRaised(AddRowWave(column, row_wave));
  return high_words < kDeepRaisedHigh;
}
inline bool IsDeepRaised(RaisedSum column, Fixed48 row_wave) {
  return IsDeepRaised(column, HighWord(row_wave), row_wave);
}
