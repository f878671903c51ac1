#include "core/cell_kernels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>

#include "core/spread_blocks.h"
#include "draw/draw.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "core/band_windows.h"
#endif

namespace {

// The plain spread stores pixels a word at a time, lowest address in the low byte.
static_assert(std::endian::native == std::endian::little);

#if !ZORVA_FIXED_POINT_ONLY
void ColourBandsPlain(const Real6* column_wave, std::uint8_t* band) {
  for (int b = 1; b <= kLastBandIndex; ++b)
    band[b] = static_cast<std::uint8_t>((RoundNearest(column_wave[b] * 31.0) + 32) & 0xFF);
}
#endif

}  // namespace

void FillBandsPlain(std::uint8_t (*field)[kFieldRows], const std::uint8_t* band) {
  for (int h = 1; h <= kTerrainColumns; ++h) {
    // The band index's product 52429 (h + 10)(j + 10) grows by a constant from row to row: a loop
    // step per cell would cost about as much as the cell's look-up.
    const std::uint32_t row_step = static_cast<std::uint32_t>(h + 10) * kBandIndexMultiplier;
    std::uint32_t scaled = 11 * row_step;
#pragma GCC unroll 10
    for (int j = 1; j <= kTerrainRows; ++j, scaled += row_step)
      field[h][j] = band[scaled >> kBandIndexShift];
  }
}

namespace {

#if !ZORVA_FIXED_POINT_ONLY
void PaintWavesPlain(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                     const Real6* column_wave, const Real6* row_wave) {
  const Real6 lowest_row_wave = LowestRowWave(row_wave, 1, kLastWaveRow);
  for (int h = 1; h <= kTerrainColumns; ++h) {
    const bool may_be_deep = IsDeep(column_wave[h] + lowest_row_wave);
    // The mask is read eight rows at a time: most groups hold no flag, and then, unless the
    // column may be deep, none of their cells takes the wave colour.
    for (int group = 1; group <= kLastWaveRow; group += 8) {
      std::uint64_t flags;
      std::memcpy(&flags, &mask[h][group], sizeof flags);  // rows past 65 are read, not used
      if (flags == 0 && !may_be_deep) continue;
      for (int j = group; j < group + 8 && j <= kLastWaveRow; ++j) {
        const Real6 sum = column_wave[h] + row_wave[j];
        if (mask[h][j] != 0 || (may_be_deep && IsDeep(sum))) field[h][j] = WaveColour(sum);
      }
    }
  }
}
#endif

}  // namespace

void SpreadCellsPlain(const std::uint8_t (*field)[kFieldRows], int first, int pixel_rows,
                      std::uint8_t* pixels, std::uint8_t (*inset)[kInsetWidth]) {
  for (int y = 0; y < pixel_rows; ++y) {
    const int j = first + y / 2;
    std::uint8_t* row = pixels + y * kSurfaceWidth;
    // One multiplication spreads two cells over their six pixels. The store reaches two pixels
    // further, which the next pair overwrites; the last pair stores only its own six. Each store
    // has a size known when compiling, so that it is one instruction and never a library call.
    const auto spread_pair = [&](int h) {
      const std::uint64_t pair = field[h][j] | std::uint64_t{field[h + 1][j]} << 24;
      return pair * 0x010101u;
    };
    for (int h = 1; h < kTerrainColumns - 2; h += 2) {
      const std::uint64_t spread = spread_pair(h);
      std::memcpy(row + 3 * (h - 1), &spread, 8);
    }
    const std::uint64_t last = spread_pair(kTerrainColumns - 1);
    std::memcpy(row + 3 * (kTerrainColumns - 2), &last, 6);
    if (y % 2 == 0 && j % 3 == 2) PickInsetRow(field, j, inset[j / 3]);
  }
}

namespace {

#if defined(__x86_64__)

// The vector forms round by the conversion to integers, which rounds as the processor's rounding
// mode says; the program runs in the default mode, to nearest with halves to even, as
// RoundNearest rounds.

// Eight colours at a time; the last group also writes entry 160.
__attribute__((target("avx2"))) void ColourBandsAvx2(const Real6* column_wave, std::uint8_t* band) {
  const __m256d scale = _mm256_set1_pd(31.0);
  for (int b = 1; b <= kLastBandIndex; b += 8) {
    const __m128i rounded = _mm_packs_epi32(
        _mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_loadu_pd(column_wave + b), scale)),
        _mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_loadu_pd(column_wave + b + 4), scale)));
    const __m128i colours =
        _mm_and_si128(_mm_add_epi16(rounded, _mm_set1_epi16(32)), _mm_set1_epi16(0xFF));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(band + b), _mm_packus_epi16(colours, colours));
  }
}

static_assert(
    [] {
      for (int h = 1; h <= kTerrainColumns; ++h) {
        for (int j = 1; j <= kTerrainRows; ++j) {
          if (BandWindowIndex(h, j) != BandIndex(h, j)) return false;
        }
        for (int g = 0; g < kBandWindowGroups; ++g) {
          const BandWindows& w = kBandWindows[h][g];
          if (w.high_base + 32 > kBandTableBytes) return false;
          for (int k = 0; k < std::min(32, kTerrainRows + 1 - kBandWindowFirsts[g]); ++k) {
            if (w.picks[k] < 0x70 || w.picks[k] > 0x70 + 22) return false;
          }
        }
      }
      return true;
    }(),
    "a group's colours lie beyond its windows");

// Each column's rows in the groups of band_windows.h.
__attribute__((target("avx2"))) void FillBandsAvx2(std::uint8_t (*field)[kFieldRows],
                                                   const std::uint8_t* band) {
  for (int h = 1; h <= kTerrainColumns; ++h) {
    __m256i colours[kBandWindowGroups];
    BandColumnAvx2(band, h, colours);
    StoreBandColumnAvx2(field[h], colours);
  }
}

// A block's cell rows, as many bytes as four blocks of 32 columns, and some to read past them.
constexpr int kSpreadRowBytes = 128;

// Cell rows first..first + 15 of columns h0..h0 + 31 into rows[0..15] from byte h0 − 1. Each
// register holds one column of the left sixteen in its low half and the column sixteen to the
// right in its high half; four rounds of byte interleaving turn them into sixteen registers of one
// cell row each, 32 cells.
__attribute__((target("avx2"))) void TransposeBlockAvx2(const std::uint8_t (*field)[kFieldRows],
                                                        int h0, int first,
                                                        std::uint8_t (*rows)[kSpreadRowBytes]) {
  __m256i cells[16];
  for (int i = 0; i < 16; ++i) {
    cells[i] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(&field[h0 + 16 + i][first]),
                                   reinterpret_cast<const __m128i*>(&field[h0 + i][first]));
  }
  // Interleaving register i with register i + 8, four times over, transposes the 16 × 16 bytes
  // of each half with the rows in order.
  for (int round = 0; round < 4; ++round) {
    __m256i next[16];
    for (int i = 0; i < 8; ++i) {
      next[2 * i] = _mm256_unpacklo_epi8(cells[i], cells[i + 8]);
      next[2 * i + 1] = _mm256_unpackhi_epi8(cells[i], cells[i + 8]);
    }
    for (int i = 0; i < 16; ++i) cells[i] = next[i];
  }
  for (int r = 0; r < 16; ++r)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&rows[r][h0 - 1]), cells[r]);
}

// Pixel p of a row shows cell p div 3 of it. The 32 pixels from p show at most eleven cells from
// p div 3 on, picked by a byte shuffle from sixteen cells loaded there into both halves; which
// ones depends only on p mod 3.
alignas(32) constexpr auto kSpreadPicks = [] {
  std::array<std::array<std::uint8_t, 32>, 3> picks{};
  for (int m = 0; m < 3; ++m) {
    for (int i = 0; i < 32; ++i) picks[m][i] = static_cast<std::uint8_t>((m + i) / 3);
  }
  return picks;
}();

// Row n of the inset from a row of cells: the even bytes, columns 1, 3, .., 105, then column 106.
__attribute__((target("avx2"))) void PickInsetRowAvx2(const std::uint8_t* cells,
                                                      std::uint8_t* inset_row) {
  const __m256i even_bytes =
      _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1, 0, 2, 4, 6, 8, 10,
                       12, 14, -1, -1, -1, -1, -1, -1, -1, -1);
  // The last 32 cells from 74 give the inset's 37..52, which the ones before give in part too.
  for (const int from : {0, 32, 64, kTerrainColumns - 32}) {
    const __m256i picked = _mm256_permute4x64_epi64(
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + from)),
                            even_bytes),
        0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(inset_row + from / 2),
                     _mm256_castsi256_si128(picked));
  }
  inset_row[kInsetWidth - 1] = cells[kTerrainColumns - 1];
}

// Cell rows block_first + skip..block_first + 15 into pixel rows 2 skip..block_pixel_rows − 1 of
// block: the block's 106 columns are first turned into rows of cells (the last 32 columns,
// 75..106, repeating 75..96), then each pixel row is written whole, left to right, in 32-byte
// stores, the last one ending at pixel 317.
__attribute__((target("avx2"))) void SpreadRowBlockAvx2(const std::uint8_t (*field)[kFieldRows],
                                                        int block_first, int skip,
                                                        int block_pixel_rows, std::uint8_t* block,
                                                        std::uint8_t (*inset)[kInsetWidth]) {
  alignas(32) std::uint8_t rows[kSpreadBlockRows][kSpreadRowBytes];
  for (const int h0 : {1, 33, 65, kTerrainColumns - 31})
    TransposeBlockAvx2(field, h0, block_first, rows);
  __m256i patterns[3];
  for (int m = 0; m < 3; ++m)
    patterns[m] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpreadPicks[m].data()));
  // The last store starts at pixel 286 so as to end at 317; the rest start at 32 v.
  constexpr int kStores = kSurfaceWidth / 32;
  const auto store_at = [](int v) { return v + 1 < kStores ? 32 * v : kTerrainWidth - 32; };
  for (int r = skip; 2 * r < block_pixel_rows; ++r) {
    const int j = block_first + r;
    if (j % 3 == 2) PickInsetRowAvx2(rows[r], inset[j / 3]);
    __m256i picked[kStores];
    for (int v = 0; v < kStores; ++v) {
      const int p = store_at(v);
      picked[v] = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_loadu_si128(
                                          reinterpret_cast<const __m128i*>(rows[r] + p / 3))),
                                      patterns[p % 3]);
    }
    std::uint8_t* out = block + 2 * r * kSurfaceWidth;
    for (int y = 0; y < 2 && 2 * r + y < block_pixel_rows; ++y, out += kSurfaceWidth) {
      for (int v = 0; v < kStores; ++v)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + store_at(v)), picked[v]);
    }
  }
}

// Blocks of sixteen cell rows; fewer than 16 rows go the plain way.
void SpreadCellsAvx2(const std::uint8_t (*field)[kFieldRows], int first, int pixel_rows,
                     std::uint8_t* pixels, std::uint8_t (*inset)[kInsetWidth]) {
  const auto spread_block = [&](int block_first, int skip, int rows, std::uint8_t* block) {
    SpreadRowBlockAvx2(field, block_first, skip, rows, block, inset);
  };
  if (!SpreadInRowBlocks(first, pixel_rows, pixels, spread_block))
    SpreadCellsPlain(field, first, pixel_rows, pixels, inset);
}

// Rows first..first + 15 of a column take their wave colours where the mask or, when the column
// may be deep, the depth picks them: four four-wide sums, rounded and packed into bytes, blended
// in. The sums come scaled by 8, as S × 8.0 is rounded; S × 16.0 < −31.0 is then S × 8.0 < −15.5.
constexpr int kWaveGroupRows = 16;

__attribute__((target("avx2"))) void PaintWaveGroupAvx2(std::uint8_t* column,
                                                        const std::uint8_t* mask, int first,
                                                        const Real6* column_wave_8,
                                                        const __m256d* row_waves_8,
                                                        bool may_be_deep) {
  const __m256d column_waves_8 = _mm256_broadcast_sd(column_wave_8);
  __m256d sums[4];
  __m128i rounded[4];
  for (int k = 0; k < 4; ++k) {
    sums[k] = _mm256_add_pd(column_waves_8, row_waves_8[k]);
    rounded[k] = _mm256_cvtpd_epi32(sums[k]);
  }
  const __m128i low_byte = _mm_set1_epi16(0xFF);
  const __m128i bytes = _mm_packus_epi16(
      _mm_and_si128(_mm_sub_epi16(_mm_set1_epi16(81), _mm_packs_epi32(rounded[0], rounded[1])),
                    low_byte),
      _mm_and_si128(_mm_sub_epi16(_mm_set1_epi16(81), _mm_packs_epi32(rounded[2], rounded[3])),
                    low_byte));
  __m128i keep = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + first)),
                                _mm_setzero_si128());
  if (may_be_deep) {
    const __m256d shallow_at = _mm256_set1_pd(-15.5);
    int deep_rows = 0;  // bit r: row first + r
    for (int k = 0; k < 4; ++k)
      deep_rows |= _mm256_movemask_pd(_mm256_cmp_pd(sums[k], shallow_at, _CMP_LT_OQ)) << (4 * k);
    // Byte r gets bit r: the low byte of deep_rows spread over bytes 0..7, the high over 8..15.
    const __m128i spread =
        _mm_shuffle_epi8(_mm_set1_epi16(static_cast<std::int16_t>(deep_rows)),
                         _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    const __m128i bits = _mm_set1_epi64x(static_cast<std::int64_t>(0x8040201008040201u));
    keep = _mm_andnot_si128(_mm_cmpeq_epi8(_mm_and_si128(spread, bits), bits), keep);
  }
  const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + first));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(column + first), _mm_blendv_epi8(bytes, now, keep));
}

// Nonzero where rows first..first + 15 of a column of the mask hold a flag.
std::uint64_t Flags(const std::uint8_t* mask, int first) {
  std::uint64_t flags[2];
  std::memcpy(flags, mask + first, sizeof flags);
  return flags[0] | flags[1];
}

// Rows 1..64 go in groups of sixteen, row 65 with the fifteen above it once more (already final).
// In each column that may be deep, the groups whose lowest row wave could make a sum deep are
// painted first, all their rows. Then the groups are taken one row of them at a time, across the
// columns from the first with a flag in that group to the last: a group without flags in between
// takes no colour, and a group painted twice takes the same.
__attribute__((target("avx2"))) void PaintWavesAvx2(std::uint8_t (*field)[kFieldRows],
                                                    const std::uint8_t (*mask)[kFieldRows],
                                                    const Real6* column_wave,
                                                    const Real6* row_wave) {
  Real6 row_wave_8[kLastWaveRow + 1];
  for (int j = 1; j <= kLastWaveRow; ++j) row_wave_8[j] = row_wave[j] * 8.0;
  constexpr int kGroups = (kLastWaveRow + kWaveGroupRows - 1) / kWaveGroupRows;
  __m256d row_waves_8[kGroups][4];
  Real6 lowest_row_wave[kGroups];
  int firsts[kGroups];
  for (int g = 0; g < kGroups; ++g) {
    firsts[g] = std::min(1 + kWaveGroupRows * g, kLastWaveRow - kWaveGroupRows + 1);
    for (int k = 0; k < 4; ++k) row_waves_8[g][k] = _mm256_loadu_pd(row_wave_8 + firsts[g] + 4 * k);
    lowest_row_wave[g] = LowestRowWave(row_wave, firsts[g], firsts[g] + kWaveGroupRows - 1);
  }
  // The scaled column waves, and which columns may be deep anywhere, four at a time from column 0
  // to 107; bit h % 64 of deep_columns[h / 64] stands for column h.
  const Real6 lowest = *std::min_element(lowest_row_wave, lowest_row_wave + kGroups);
  Real6 column_wave_8[kTerrainColumns + 2];
  std::uint64_t deep_columns[2] = {};
  for (int h = 0; h <= kTerrainColumns; h += 4) {
    const __m256d waves = _mm256_loadu_pd(column_wave + h);
    _mm256_storeu_pd(column_wave_8 + h, _mm256_mul_pd(waves, _mm256_set1_pd(8.0)));
    const __m256d deep = _mm256_cmp_pd(
        _mm256_mul_pd(_mm256_add_pd(waves, _mm256_set1_pd(lowest)), _mm256_set1_pd(16.0)),
        _mm256_set1_pd(-31.0), _CMP_LT_OQ);
    deep_columns[h / 64] |= std::uint64_t(_mm256_movemask_pd(deep)) << (h % 64);
  }
  deep_columns[0] &= ~std::uint64_t{1};
  deep_columns[1] &= (std::uint64_t{2} << (kTerrainColumns - 64)) - 1;
  for (int word = 0; word < 2; ++word) {
    for (std::uint64_t left = deep_columns[word]; left != 0; left &= left - 1) {
      const int h = 64 * word + std::countr_zero(left);
      for (int g = 0; g < kGroups; ++g) {
        if (IsDeep(column_wave[h] + lowest_row_wave[g])) {
          PaintWaveGroupAvx2(field[h], mask[h], firsts[g], &column_wave_8[h], row_waves_8[g], true);
        }
      }
    }
  }
  for (int g = 0; g < kGroups; ++g) {
    // Four columns at a time over the runs of columns without flags, then one at a time.
    const auto any_flags = [&](int h0) {
      return (Flags(mask[h0], firsts[g]) | Flags(mask[h0 + 1], firsts[g]) |
              Flags(mask[h0 + 2], firsts[g]) | Flags(mask[h0 + 3], firsts[g])) != 0;
    };
    int low = 1;
    while (low + 3 <= kTerrainColumns && !any_flags(low)) low += 4;
    while (low <= kTerrainColumns && Flags(mask[low], firsts[g]) == 0) ++low;
    int high = kTerrainColumns;
    while (high - 3 > low && !any_flags(high - 3)) high -= 4;
    while (high > low && Flags(mask[high], firsts[g]) == 0) --high;
    for (int h = low; h <= high; ++h)
      PaintWaveGroupAvx2(field[h], mask[h], firsts[g], &column_wave_8[h], row_waves_8[g], false);
  }
}

constexpr CellKernels kAvx2CellKernels = {ColourBandsAvx2, FillBandsAvx2, PaintWavesAvx2,
                                          SpreadCellsAvx2};

#endif

}  // namespace

void PickInsetRow(const std::uint8_t (*field)[kFieldRows], int j, std::uint8_t* inset_row) {
  for (int m = 0; m < kInsetWidth - 1; ++m) inset_row[m] = field[2 * m + 1][j];
  inset_row[kInsetWidth - 1] = field[kTerrainColumns][j];
}

#if !ZORVA_FIXED_POINT_ONLY
const CellKernels kPlainCellKernels = {ColourBandsPlain, FillBandsPlain, PaintWavesPlain,
                                       SpreadCellsPlain};

const CellKernels* VectorCellKernels() {
#if defined(__wasm_simd128__)
  return Simd128CellKernels();
#endif
#if defined(__aarch64__)
  return NeonCellKernels();
#endif
#if defined(__x86_64__)
  // Asked twice a frame, the processor is asked once. __builtin_cpu_init in case this runs before
  // the start-up's own call.
  static const CellKernels* const kFound = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? &kAvx2CellKernels : nullptr;
  }();
  return kFound;
#endif
  return nullptr;
}
#endif
