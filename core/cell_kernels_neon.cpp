// The bulk steps in the 128-bit Advanced SIMD of arm64 (arm_neon.h), which every arm64 processor
// has: the band colours eight at a time, the wave colours of eight rows at a time, the band fill
// through 32-byte table look-ups and the spread of cells over pixels sixteen cells at a time.
// Like the AVX2 and WebAssembly SIMD forms, they give the plain forms' bytes.
#include "core/cell_kernels.h"

#if defined(__aarch64__) && !ZORVA_FIXED_POINT_ONLY

#include <arm_neon.h>

#include <array>
#include <iterator>

#include "core/fill_groups.h"
#include "core/spread_blocks.h"
#include "draw/draw.h"

namespace {

// The conversions to integers round to nearest with halves to even (the FCVTNS instruction),
// whatever the rounding mode, as RoundNearest rounds. Every product they round is exact.

// Four rounded pairs, narrowed to their low sixteen bits, in order.
int16x8_t NarrowPairs(int64x2_t a, int64x2_t b, int64x2_t c, int64x2_t d) {
  const int32x4_t low = vcombine_s32(vmovn_s64(a), vmovn_s64(b));
  const int32x4_t high = vcombine_s32(vmovn_s64(c), vmovn_s64(d));
  return vcombine_s16(vmovn_s32(low), vmovn_s32(high));
}

// Eight colours at a time; the last group also writes entry 160. Narrowing keeps the low byte.
void ColourBandsNeon(const Real6* column_wave, std::uint8_t* band) {
  const float64x2_t scale = vdupq_n_f64(31.0);
  const auto rounded = [&](int b) {
    return vcvtnq_s64_f64(vmulq_f64(vld1q_f64(column_wave + b), scale));
  };
  for (int b = 1; b <= kLastBandIndex; b += 8) {
    const int16x8_t colours = vaddq_s16(
        NarrowPairs(rounded(b), rounded(b + 2), rounded(b + 4), rounded(b + 6)), vdupq_n_s16(32));
    vst1_u8(band + b, vmovn_u16(vreinterpretq_u16_s16(colours)));
  }
}

// Each group of sixteen rows (fill_groups.h) takes its colours in one two-register table look-up.

void FillBandsNeon(std::uint8_t (*field)[kFieldRows], const std::uint8_t* band) {
  for (int h = 1; h <= kTerrainColumns; ++h) {
    for (int g = 0; g < kFillGroupCount; ++g) {
      const FillGroup& group = kFillGroups[h][g];
      const uint8x16_t colours = vqtbl2q_u8(vld1q_u8_x2(band + group.base), vld1q_u8(group.picks));
      vst1q_u8(&field[h][kFillFirstRows[g]], colours);
    }
  }
}

// Cell rows first + skip..first + 15 of columns h0..h0 + 15, into pixel rows 2 skip..pixel_rows − 1
// (at most 32) from column 3(h0 − 1). The columns are loaded one a register; four rounds of
// byte interleaving turn them into sixteen registers of one cell row each, and three table
// look-ups spread a row over its 48 pixels.
void SpreadBlockNeon(const std::uint8_t (*field)[kFieldRows], int h0, int first, int skip,
                     int pixel_rows, std::uint8_t* pixels) {
  uint8x16_t cells[16];
  for (int i = 0; i < 16; ++i) cells[i] = vld1q_u8(&field[h0 + i][first]);
  for (int round = 0; round < 4; ++round) {
    uint8x16_t next[16];
    for (int i = 0; i < 8; ++i) {
      next[2 * i] = vzip1q_u8(cells[i], cells[i + 8]);
      next[2 * i + 1] = vzip2q_u8(cells[i], cells[i + 8]);
    }
    for (int i = 0; i < 16; ++i) cells[i] = next[i];
  }
  static constexpr std::uint8_t kSpread[3][16] = {
      {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5},
      {5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10},
      {10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15}};
  const uint8x16_t spread_left = vld1q_u8(kSpread[0]);
  const uint8x16_t spread_middle = vld1q_u8(kSpread[1]);
  const uint8x16_t spread_right = vld1q_u8(kSpread[2]);
  for (int r = skip; 2 * r < pixel_rows; ++r) {
    const uint8x16_t row = cells[r];
    const uint8x16_t left = vqtbl1q_u8(row, spread_left);
    const uint8x16_t middle = vqtbl1q_u8(row, spread_middle);
    const uint8x16_t right = vqtbl1q_u8(row, spread_right);
    std::uint8_t* out = pixels + 2 * r * kSurfaceWidth + 3 * (h0 - 1);
    for (int y = 0; y < 2 && 2 * r + y < pixel_rows; ++y, out += kSurfaceWidth) {
      vst1q_u8(out, left);
      vst1q_u8(out + 16, middle);
      vst1q_u8(out + 32, right);
    }
  }
}

// Blocks of 16 columns by 16 cell rows. The last columns, 91..106, repeat 91..96 of the block
// before, with the same bytes. Fewer than 16 rows go the plain way. The inset rows are picked as
// the plain form picks them.
void SpreadCellsNeon(const std::uint8_t (*field)[kFieldRows], int first, int pixel_rows,
                     std::uint8_t* pixels, std::uint8_t (*inset)[kInsetWidth]) {
  const auto spread_block = [&](int block_first, int skip, int rows, std::uint8_t* block) {
    for (const int h0 : {1, 17, 33, 49, 65, 81, kTerrainColumns - 15})
      SpreadBlockNeon(field, h0, block_first, skip, rows, block);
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

// Four pairs of all-ones or all-zero lanes, narrowed to one byte a lane, in order.
uint8x8_t NarrowPairMasks(uint64x2_t a, uint64x2_t b, uint64x2_t c, uint64x2_t d) {
  const uint32x4_t low = vcombine_u32(vmovn_u64(a), vmovn_u64(b));
  const uint32x4_t high = vcombine_u32(vmovn_u64(c), vmovn_u64(d));
  return vmovn_u16(vcombine_u16(vmovn_u32(low), vmovn_u32(high)));
}

// Rows j..j + 7 of a column take their wave colour, the low byte of 81 − Round(S × 8.0), where
// the mask has a flag or, when the column may be deep, S × 16.0 < −31.0. Two sums a register.
void PaintEightRowsNeon(std::uint8_t* column, const std::uint8_t* mask, int j,
                        float64x2_t column_wave, const Real6* row_wave, bool may_be_deep) {
  int64x2_t rounded[4];
  uint64x2_t deep[4];
  for (int k = 0; k < 4; ++k) {
    const float64x2_t sum = vaddq_f64(column_wave, vld1q_f64(row_wave + j + 2 * k));
    rounded[k] = vcvtnq_s64_f64(vmulq_f64(sum, vdupq_n_f64(8.0)));
    deep[k] = vcltq_f64(vmulq_f64(sum, vdupq_n_f64(16.0)), vdupq_n_f64(-31.0));
  }
  const int16x8_t wave =
      vsubq_s16(vdupq_n_s16(81), NarrowPairs(rounded[0], rounded[1], rounded[2], rounded[3]));
  const uint8x8_t colours = vmovn_u16(vreinterpretq_u16_s16(wave));
  const uint8x8_t flags = vld1_u8(mask + j);
  uint8x8_t take = vtst_u8(flags, flags);
  if (may_be_deep) take = vorr_u8(take, NarrowPairMasks(deep[0], deep[1], deep[2], deep[3]));
  vst1_u8(column + j, vbsl_u8(take, colours, vld1_u8(column + j)));
}

// Rows 1..64 in groups of eight: a group whose mask holds no flag takes no colour unless the
// column may be deep. Row 65 goes the plain way, so that no row wave past it is read.
void PaintWavesNeon(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                    const Real6* column_wave, const Real6* row_wave) {
  const Real6 lowest_row_wave = LowestRowWave(row_wave, 1, kLastWaveRow);
  for (int h = 1; h <= kTerrainColumns; ++h) {
    const bool may_be_deep = IsDeep(column_wave[h] + lowest_row_wave);
    const float64x2_t wave = vdupq_n_f64(column_wave[h]);
    for (int j = 1; j < kLastWaveRow; j += 8) {
      if (!may_be_deep && vget_lane_u64(vreinterpret_u64_u8(vld1_u8(&mask[h][j])), 0) == 0)
        continue;
      PaintEightRowsNeon(field[h], mask[h], j, wave, row_wave, may_be_deep);
    }
    const Real6 sum = column_wave[h] + row_wave[kLastWaveRow];
    if (mask[h][kLastWaveRow] != 0 || IsDeep(sum)) field[h][kLastWaveRow] = WaveColour(sum);
  }
}

}  // namespace

const CellKernels* NeonCellKernels() {
  static constexpr CellKernels kernels = {ColourBandsNeon, FillBandsNeon, PaintWavesNeon,
                                          SpreadCellsNeon};
  return &kernels;
}

#endif
