// The bulk steps in WebAssembly's 128-bit SIMD (wasm_simd128.h), for builds that target it
// (-msimd128): the band colours sixteen at a time, the wave colours two at a time, the band fill
// and the spread of cells over pixels sixteen cells at a time. Like the AVX2 forms, they give the
// plain forms' bytes.
#include "core/cell_kernels.h"

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <algorithm>
#include <array>

#include "core/fill_groups_simd128.h"
#include "core/spread_blocks.h"
#include "draw/draw.h"

namespace {

// Sixteen colours at a time, entries 1..160. Adding 1.5 × 2^52 rounds a product to an integer
// as RoundNearest does, halves to even, and leaves it in the sum's low 32 bits, from which the
// low bytes are gathered: the products stay far below 2^51. V8 makes each rounding and
// conversion of f64x2 several instructions; the sum is one.
void ColourBandsSimd128(const Real6* column_wave, std::uint8_t* band) {
  const v128_t scale = wasm_f64x2_splat(31.0);
  const v128_t to_integer = wasm_f64x2_splat(6755399441055744.0);
  const v128_t low_byte = wasm_i32x4_splat(0xFF);
  for (int b = 1; b <= kLastBandIndex; b += 16) {
    v128_t quads[4];
    for (int q = 0; q < 4; ++q) {
      const Real6* wave = column_wave + b + 4 * q;
      const v128_t low = wasm_f64x2_add(wasm_f64x2_mul(wasm_v128_load(wave), scale), to_integer);
      const v128_t high =
          wasm_f64x2_add(wasm_f64x2_mul(wasm_v128_load(wave + 2), scale), to_integer);
      quads[q] = wasm_v128_and(wasm_i32x4_shuffle(low, high, 0, 2, 4, 6), low_byte);
    }
    const v128_t colours = wasm_u8x16_narrow_i16x8(wasm_u16x8_narrow_i32x4(quads[0], quads[1]),
                                                   wasm_u16x8_narrow_i32x4(quads[2], quads[3]));
    wasm_v128_store(band + b, wasm_i8x16_add(colours, wasm_i8x16_splat(32)));
  }
}

// Each column's groups of sixteen rows (fill_groups_simd128.h).
template <bool kNarrow>
void FillBandColumnSimd128(std::uint8_t* column,
                           const std::array<FillGroup, kFillGroupCount>& groups,
                           const std::uint8_t* band) {
  for (int g = 0; g < kFillGroupCount; ++g)
    wasm_v128_store(column + kFillFirstRows[g], BandGroupSimd128<kNarrow>(groups[g], band));
}

void FillBandsSimd128(std::uint8_t (*field)[kFieldRows], const std::uint8_t* band) {
  for (int h = 1; h <= kNarrowFillColumns; ++h)
    FillBandColumnSimd128<true>(field[h], kFillGroups[h], band);
  for (int h = kNarrowFillColumns + 1; h <= kTerrainColumns; ++h)
    FillBandColumnSimd128<false>(field[h], kFillGroups[h], band);
}

// Interleaves the bytes of a and b: the low halves, or the high ones.
v128_t InterleaveLow(v128_t a, v128_t b) {
  return wasm_i8x16_shuffle(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
v128_t InterleaveHigh(v128_t a, v128_t b) {
  return wasm_i8x16_shuffle(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}

// A block's cell rows, as many bytes as eight blocks of 16 columns.
constexpr int kSpreadRowBytes = 128;

// Cell rows first..first + 15 of columns h0..h0 + 7 into rows[0..15] from byte h0 − 1. The
// columns are loaded one a register; three rounds of byte interleaving, each pairing the
// registers whose numbers differ in one bit, leave register R with cell rows 2R and 2R + 1, one
// in each half. Eight registers and their pairs fit in x86-64's sixteen, where sixteen columns
// at a time, four rounds, spilled a third of them to the stack in V8.
void TransposeHalfBlockSimd128(const std::uint8_t (*field)[kFieldRows], int h0, int first,
                               std::uint8_t (*rows)[kSpreadRowBytes]) {
  v128_t cells[8];
  for (int i = 0; i < 8; ++i) cells[i] = wasm_v128_load(&field[h0 + i][first]);
  for (int bit = 4; bit >= 1; bit /= 2) {
    for (int i = 0; i < 8; ++i) {
      if ((i & bit) != 0) continue;
      const v128_t low = InterleaveLow(cells[i], cells[i | bit]);
      cells[i | bit] = InterleaveHigh(cells[i], cells[i | bit]);
      cells[i] = low;
    }
  }
  for (int r = 0; r < 8; ++r) {
    wasm_v128_store64_lane(&rows[2 * r][h0 - 1], cells[r], 0);
    wasm_v128_store64_lane(&rows[2 * r + 1][h0 - 1], cells[r], 1);
  }
}

// Row n of the inset from a row of cells: the even bytes, columns 1, 3, .., 105, then column
// 106. The eight from cell 90 give the inset's 45..52, which the ones before give in part too.
void PickInsetRowSimd128(const std::uint8_t* cells, std::uint8_t* inset_row) {
  for (const int from : {0, 16, 32, 48, 64, 80, kTerrainColumns - 16}) {
    const v128_t row = wasm_v128_load(cells + from);
    wasm_v128_store64_lane(
        inset_row + from / 2,
        wasm_i8x16_shuffle(row, row, 0, 2, 4, 6, 8, 10, 12, 14, 0, 2, 4, 6, 8, 10, 12, 14), 0);
  }
  inset_row[kInsetWidth - 1] = cells[kTerrainColumns - 1];
}

// Cell rows block_first + skip..block_first + 15 into pixel rows 2 skip..block_pixel_rows − 1 of
// block, as the AVX2 form does: the block's 106 columns are first turned into rows of cells, eight
// columns at a time (the last eight, 99..106, repeating 99..104), then each pixel row is written
// whole, left to right, sixteen cells at a time over their 48 pixels by three byte swizzles, the
// last sixteen from cell 90 so as to end at pixel 317.
void SpreadRowBlockSimd128(const std::uint8_t (*field)[kFieldRows], int block_first, int skip,
                           int block_pixel_rows, std::uint8_t* block,
                           std::uint8_t (*inset)[kInsetWidth]) {
  alignas(16) std::uint8_t rows[kSpreadBlockRows][kSpreadRowBytes];
  for (int h0 = 1; h0 + 7 < kTerrainColumns; h0 += 8)
    TransposeHalfBlockSimd128(field, h0, block_first, rows);
  TransposeHalfBlockSimd128(field, kTerrainColumns - 7, block_first, rows);
  // Each third of a group's 48 pixels picks its sixteen from the group's cells. Held in three
  // registers and stored at once to both pixel rows: V8 built a shuffle's pattern afresh at each
  // use, five instructions, and the 21 pieces of a row, kept for the second, did not fit.
  const v128_t picks[3] = {
      wasm_i8x16_const(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5),
      wasm_i8x16_const(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10),
      wasm_i8x16_const(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15)};
  for (int r = skip; 2 * r < block_pixel_rows; ++r) {
    const int j = block_first + r;
    if (j % 3 == 2) PickInsetRowSimd128(rows[r], inset[j / 3]);
    std::uint8_t* const out = block + 2 * r * kSurfaceWidth;
    const bool both = 2 * r + 1 < block_pixel_rows;
    const auto put = [&](int cells, int third) {
      const v128_t pixels = wasm_i8x16_swizzle(wasm_v128_load(rows[r] + cells), picks[third]);
      std::uint8_t* const at = out + 3 * cells + 16 * third;
      wasm_v128_store(at, pixels);
      if (both) wasm_v128_store(at + kSurfaceWidth, pixels);
    };
    for (int cells = 0; cells < kTerrainColumns - 16; cells += 16) {
      for (int third = 0; third < 3; ++third) put(cells, third);
    }
    // The last sixteen cells' first sixteen pixels, 270..285, are the group before's last.
    put(kTerrainColumns - 16, 1);
    put(kTerrainColumns - 16, 2);
  }
}

// Blocks of sixteen cell rows; fewer than 16 rows go the plain way.
void SpreadCellsSimd128(const std::uint8_t (*field)[kFieldRows], int first, int pixel_rows,
                        std::uint8_t* pixels, std::uint8_t (*inset)[kInsetWidth]) {
  const auto spread_block = [&](int block_first, int skip, int rows, std::uint8_t* block) {
    SpreadRowBlockSimd128(field, block_first, skip, rows, block, inset);
  };
  if (!SpreadInRowBlocks(first, pixel_rows, pixels, spread_block))
    SpreadCellsPlain(field, first, pixel_rows, pixels, inset);
}

// Rows first..first + 15 of a column take their wave colours where the mask or, when the column
// may be deep, the depth picks them: eight two-wide sums, rounded, packed into bytes and blended
// in. The sums come scaled by 8, as S × 8.0 is rounded; S × 16.0 < −31.0 is then S × 8.0 < −15.5.
constexpr int kWaveGroupRows = 16;

void PaintWaveGroupSimd128(std::uint8_t* column, const std::uint8_t* mask, int first,
                           v128_t column_wave_8, const v128_t* row_waves_8, bool may_be_deep) {
  v128_t sums[8];
  v128_t rounded[8];
  for (int k = 0; k < 8; ++k) {
    sums[k] = wasm_f64x2_add(column_wave_8, row_waves_8[k]);
    rounded[k] = wasm_i32x4_trunc_sat_f64x2_zero(wasm_f64x2_nearest(sums[k]));
  }
  // Lanes 0 and 1 of each pair's rounding, four pairs a register, narrowed to bytes.
  v128_t words[2];
  for (int half = 0; half < 2; ++half) {
    const v128_t* r = rounded + 4 * half;
    words[half] = wasm_i16x8_narrow_i32x4(wasm_i32x4_shuffle(r[0], r[1], 0, 1, 4, 5),
                                          wasm_i32x4_shuffle(r[2], r[3], 0, 1, 4, 5));
    words[half] =
        wasm_v128_and(wasm_i16x8_sub(wasm_i16x8_splat(81), words[half]), wasm_i16x8_splat(0xFF));
  }
  const v128_t bytes = wasm_u8x16_narrow_i16x8(words[0], words[1]);
  v128_t take = wasm_i8x16_ne(wasm_v128_load(mask + first), wasm_i8x16_splat(0));
  if (may_be_deep) {
    // Each pair's depth is two 64-bit masks: their low halves, narrowed (all ones stays all ones).
    const v128_t shallow_at = wasm_f64x2_splat(-15.5);
    v128_t deep[4];
    for (int k = 0; k < 4; ++k) {
      deep[k] = wasm_i32x4_shuffle(wasm_f64x2_lt(sums[2 * k], shallow_at),
                                   wasm_f64x2_lt(sums[2 * k + 1], shallow_at), 0, 2, 4, 6);
    }
    take = wasm_v128_or(take, wasm_i8x16_narrow_i16x8(wasm_i16x8_narrow_i32x4(deep[0], deep[1]),
                                                      wasm_i16x8_narrow_i32x4(deep[2], deep[3])));
  }
  const v128_t now = wasm_v128_load(column + first);
  wasm_v128_store(column + first, wasm_v128_bitselect(bytes, now, take));
}

// Nonzero where rows first..first + 15 of a column of the mask hold a flag.
bool AnyFlags(const std::uint8_t* mask, int first) {
  return wasm_v128_any_true(wasm_v128_load(mask + first));
}

// As the AVX2 form: rows 1..64 go in groups of sixteen, row 65 with the fifteen above it once
// more (already final). In each column that may be deep, the groups whose lowest row wave could
// make a sum deep are painted first, all their rows; then each group is painted, without the
// depth, across the columns from the first with a flag in that group to the last. A group
// without flags in between takes no colour, and a group painted twice takes the same.
void PaintWavesSimd128(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                       const Real6* column_wave, const Real6* row_wave) {
  constexpr int kGroups = (kLastWaveRow + kWaveGroupRows - 1) / kWaveGroupRows;
  v128_t row_waves_8[kGroups][8];
  Real6 lowest_row_wave[kGroups];
  int firsts[kGroups];
  for (int g = 0; g < kGroups; ++g) {
    firsts[g] = std::min(1 + kWaveGroupRows * g, kLastWaveRow - kWaveGroupRows + 1);
    for (int k = 0; k < 8; ++k) {
      row_waves_8[g][k] =
          wasm_f64x2_mul(wasm_v128_load(row_wave + firsts[g] + 2 * k), wasm_f64x2_splat(8.0));
    }
    lowest_row_wave[g] = LowestRowWave(row_wave, firsts[g], firsts[g] + kWaveGroupRows - 1);
  }
  const Real6 lowest = *std::min_element(lowest_row_wave, lowest_row_wave + kGroups);
  for (int h = 1; h <= kTerrainColumns; ++h) {
    if (!IsDeep(column_wave[h] + lowest)) continue;
    const v128_t column_wave_8 = wasm_f64x2_splat(column_wave[h] * 8.0);
    for (int g = 0; g < kGroups; ++g) {
      if (IsDeep(column_wave[h] + lowest_row_wave[g]))
        PaintWaveGroupSimd128(field[h], mask[h], firsts[g], column_wave_8, row_waves_8[g], true);
    }
  }
  for (int g = 0; g < kGroups; ++g) {
    int low = 1;
    while (low <= kTerrainColumns && !AnyFlags(mask[low], firsts[g])) ++low;
    int high = kTerrainColumns;
    while (high > low && !AnyFlags(mask[high], firsts[g])) --high;
    for (int h = low; h <= high; ++h) {
      PaintWaveGroupSimd128(field[h], mask[h], firsts[g], wasm_f64x2_splat(column_wave[h] * 8.0),
                            row_waves_8[g], false);
    }
  }
}

}  // namespace

const CellKernels* Simd128CellKernels() {
  static constexpr CellKernels kernels = {ColourBandsSimd128, FillBandsSimd128, PaintWavesSimd128,
                                          SpreadCellsSimd128};
  return &kernels;
}

#endif
