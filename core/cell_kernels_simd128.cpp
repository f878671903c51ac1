// The bulk steps in WebAssembly's 128-bit SIMD (wasm_simd128.h), for builds that target it
// (-msimd128): the band colours and the wave colours two at a time, the band fill and the spread
// of cells over pixels sixteen cells at a time. Like the AVX2 forms, they give the plain
// forms' bytes.
#include "core/cell_kernels.h"

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "core/spread_blocks.h"
#include "draw/draw.h"

namespace {

// Two colours at a time, rounding halves to even as RoundNearest does; the last pair also
// writes entry 160.
void ColourBandsSimd128(const Real6* column_wave, std::uint8_t* band) {
  const v128_t scale = wasm_f64x2_splat(31.0);
  for (int b = 1; b <= kLastBandIndex; b += 2) {
    const v128_t rounded =
        wasm_f64x2_nearest(wasm_f64x2_mul(wasm_v128_load(column_wave + b), scale));
    const v128_t colours =
        wasm_i32x4_add(wasm_i32x4_trunc_sat_f64x2_zero(rounded), wasm_i32x4_splat(32));
    band[b] = static_cast<std::uint8_t>(wasm_i32x4_extract_lane(colours, 0));
    band[b + 1] = static_cast<std::uint8_t>(wasm_i32x4_extract_lane(colours, 1));
  }
}

// A column's rows go in groups of sixteen, the last one, 85..100, repeating rows 85..96 of the
// group before with the same colours. Over sixteen rows the band index grows by at most 22, so
// each group takes its colours from the 32 bytes of the table from the band index of its first
// row on, through two byte swizzles, which yield 0 for a pick of 16 or more. What to pick
// depends on the cell alone, so the compiler works it out from BandIndex.
constexpr int kFillFirstRows[] = {1, 17, 33, 49, 65, 81, 85};
constexpr int kFillGroupCount = static_cast<int>(std::size(kFillFirstRows));

struct FillGroup {
  std::uint8_t picks[16];  // each row's byte of the 32, from base on
  std::uint8_t base;       // the band index of the group's first row
};

constexpr auto kFillGroups = [] {
  std::array<std::array<FillGroup, kFillGroupCount>, kFieldColumns> groups{};
  for (int h = 1; h <= kTerrainColumns; ++h) {
    for (int g = 0; g < kFillGroupCount; ++g) {
      FillGroup& group = groups[h][g];
      group.base = static_cast<std::uint8_t>(BandIndex(h, kFillFirstRows[g]));
      for (int i = 0; i < 16; ++i)
        group.picks[i] =
            static_cast<std::uint8_t>(BandIndex(h, kFillFirstRows[g] + i) - group.base);
    }
  }
  return groups;
}();

static_assert(
    [] {
      for (int h = 1; h <= kTerrainColumns; ++h) {
        for (const FillGroup& group : kFillGroups[h]) {
          if (group.base + 32 > kBandTableBytes) return false;
          for (const std::uint8_t pick : group.picks) {
            if (pick > 31) return false;
          }
        }
      }
      return true;
    }(),
    "a group's colours lie beyond its 32 bytes of the table");

void FillBandsSimd128(std::uint8_t (*field)[kFieldRows], const std::uint8_t* band) {
  for (int h = 1; h <= kTerrainColumns; ++h) {
    for (int g = 0; g < kFillGroupCount; ++g) {
      const FillGroup& group = kFillGroups[h][g];
      const v128_t picks = wasm_v128_load(group.picks);
      const v128_t low = wasm_i8x16_swizzle(wasm_v128_load(band + group.base), picks);
      const v128_t high = wasm_i8x16_swizzle(wasm_v128_load(band + group.base + 16),
                                             wasm_i8x16_sub(picks, wasm_i8x16_splat(16)));
      wasm_v128_store(&field[h][kFillFirstRows[g]], wasm_v128_or(low, high));
    }
  }
}

// Interleaves the bytes of a and b: the low halves, or the high ones.
v128_t InterleaveLow(v128_t a, v128_t b) {
  return wasm_i8x16_shuffle(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
v128_t InterleaveHigh(v128_t a, v128_t b) {
  return wasm_i8x16_shuffle(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}

// Cell rows first + skip..first + 15 of columns h0..h0 + 15, into pixel rows 2 skip..pixel_rows − 1
// (at most 32) from column 3(h0 − 1). The columns are loaded one a register; four rounds of
// byte interleaving turn them into sixteen registers of one cell row each, and three byte
// shuffles spread a row over its 48 pixels.
void SpreadBlockSimd128(const std::uint8_t (*field)[kFieldRows], int h0, int first, int skip,
                        int pixel_rows, std::uint8_t* pixels) {
  v128_t cells[16];
  for (int i = 0; i < 16; ++i) cells[i] = wasm_v128_load(&field[h0 + i][first]);
  for (int round = 0; round < 4; ++round) {
    v128_t next[16];
    for (int i = 0; i < 8; ++i) {
      next[2 * i] = InterleaveLow(cells[i], cells[i + 8]);
      next[2 * i + 1] = InterleaveHigh(cells[i], cells[i + 8]);
    }
    std::copy(std::begin(next), std::end(next), cells);
  }
  for (int r = skip; 2 * r < pixel_rows; ++r) {
    const v128_t row = cells[r];
    const v128_t left =
        wasm_i8x16_shuffle(row, row, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const v128_t middle =
        wasm_i8x16_shuffle(row, row, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const v128_t right = wasm_i8x16_shuffle(row, row, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14,
                                            14, 14, 15, 15, 15);
    std::uint8_t* out = pixels + 2 * r * kSurfaceWidth + 3 * (h0 - 1);
    for (int y = 0; y < 2 && 2 * r + y < pixel_rows; ++y, out += kSurfaceWidth) {
      wasm_v128_store(out, left);
      wasm_v128_store(out + 16, middle);
      wasm_v128_store(out + 32, right);
    }
  }
}

// Blocks of 16 columns by 16 cell rows. The last columns, 91..106, repeat 91..96 of the block
// before, with the same bytes. Fewer than 16 rows go the plain way. The inset rows are picked as
// the plain form picks them.
void SpreadCellsSimd128(const std::uint8_t (*field)[kFieldRows], int first, int pixel_rows,
                        std::uint8_t* pixels, std::uint8_t (*inset)[kInsetWidth]) {
  const auto spread_block = [&](int block_first, int skip, int rows, std::uint8_t* block) {
    for (const int h0 : {1, 17, 33, 49, 65, 81, kTerrainColumns - 15})
      SpreadBlockSimd128(field, h0, block_first, skip, rows, block);
  };
  if (!SpreadInRowBlocks(first, pixel_rows, pixels, spread_block)) {
    SpreadCellsPlain(field, first, pixel_rows, pixels, inset);
    return;
  }
  const int cell_rows = (pixel_rows + 1) / 2;
  for (int j = first; j < first + cell_rows; ++j) {
    if (j % 3 == 2) PickInsetRow(field, j, inset[j / 3]);
  }
}

// The wave colours of rows j..j + 7 of a column, 81 − Round(S × 8.0) in the low bytes, and
// where they are taken: where the mask has a flag, or, when the column may be deep, S × 16.0 <
// −31.0. Two sums a register, narrowed to bytes.
void PaintEightRowsSimd128(std::uint8_t* column, const std::uint8_t* mask, int j,
                           v128_t column_wave, const Real6* row_wave, bool may_be_deep) {
  v128_t colours[4];
  v128_t deep[4];
  for (int k = 0; k < 4; ++k) {
    const v128_t sum = wasm_f64x2_add(column_wave, wasm_v128_load(row_wave + j + 2 * k));
    colours[k] = wasm_i32x4_trunc_sat_f64x2_zero(
        wasm_f64x2_nearest(wasm_f64x2_mul(sum, wasm_f64x2_splat(8.0))));
    deep[k] = wasm_f64x2_lt(wasm_f64x2_mul(sum, wasm_f64x2_splat(16.0)), wasm_f64x2_splat(-31.0));
  }
  // Lanes 0 and 1 of each pair's rounding, then of each pair's depth (64-bit masks).
  const v128_t rounded_low = wasm_i32x4_shuffle(colours[0], colours[1], 0, 1, 4, 5);
  const v128_t rounded_high = wasm_i32x4_shuffle(colours[2], colours[3], 0, 1, 4, 5);
  const v128_t eighty_one = wasm_i16x8_splat(81);
  const v128_t wave =
      wasm_v128_and(wasm_i16x8_sub(eighty_one, wasm_i16x8_narrow_i32x4(rounded_low, rounded_high)),
                    wasm_i16x8_splat(0xFF));
  const v128_t wave_bytes = wasm_u8x16_narrow_i16x8(wave, wave);
  v128_t take = wasm_i8x16_ne(wasm_v128_load64_zero(mask + j), wasm_i8x16_splat(0));
  if (may_be_deep) {
    const v128_t deep_low = wasm_i32x4_shuffle(deep[0], deep[1], 0, 2, 4, 6);
    const v128_t deep_high = wasm_i32x4_shuffle(deep[2], deep[3], 0, 2, 4, 6);
    const v128_t deep_words = wasm_i16x8_narrow_i32x4(deep_low, deep_high);
    take = wasm_v128_or(take, wasm_i8x16_narrow_i16x8(deep_words, deep_words));
  }
  const v128_t now = wasm_v128_load64_zero(column + j);
  wasm_v128_store64_lane(column + j, wasm_v128_bitselect(wave_bytes, now, take), 0);
}

// Rows 1..64 in groups of eight: a group whose mask holds no flag takes no colour unless the
// column may be deep. Row 65 goes the plain way, so that no row wave past it is read.
void PaintWavesSimd128(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                       const Real6* column_wave, const Real6* row_wave) {
  const Real6 lowest_row_wave = LowestRowWave(row_wave, 1, kLastWaveRow);
  for (int h = 1; h <= kTerrainColumns; ++h) {
    const bool may_be_deep = IsDeep(column_wave[h] + lowest_row_wave);
    const v128_t wave = wasm_f64x2_splat(column_wave[h]);
    for (int j = 1; j < kLastWaveRow; j += 8) {
      if (!may_be_deep && wasm_i64x2_extract_lane(wasm_v128_load64_zero(&mask[h][j]), 0) == 0)
        continue;
      PaintEightRowsSimd128(field[h], mask[h], j, wave, row_wave, may_be_deep);
    }
    const Real6 sum = column_wave[h] + row_wave[kLastWaveRow];
    if (mask[h][kLastWaveRow] != 0 || IsDeep(sum)) field[h][kLastWaveRow] = WaveColour(sum);
  }
}

}  // namespace

const CellKernels* Simd128CellKernels() {
  static constexpr CellKernels kernels = {ColourBandsSimd128, FillBandsSimd128, PaintWavesSimd128,
                                          SpreadCellsSimd128};
  return &kernels;
}

#endif
