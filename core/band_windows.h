#pragma once
// The AVX2 band fill's groups of 32 rows, for the steps of x86-64 that fill a column with its band
// colours: the band fill itself (cell_kernels.cpp) and the wave colours' look-up, which fills and
// paints each column in one pass (wave_colour_table.cpp).
//
// A column's rows go in groups of 32, 1..32, 33..64 and 65..96, and the last sixteen, 85..100,
// repeating rows 85..96. Each half of a group takes its sixteen colours from its own 32-byte window
// of the table, from the band index of its first row on: over sixteen rows the index grows by at
// most 22. A byte shuffle picks from each 16-byte half of a window; where the index grows by at
// most 15 over sixteen rows, in columns up to 70, the upper half is never reached.
//
// What to pick depends on the cell alone, so the compiler works it out from the band index: for
// each column and group, the byte of the window that each row's colour is in, plus 70h. A shuffle
// index with its top bit set yields 0, so the lower 16 bytes of a window give the offsets up to 15
// and the upper 16, indexed by the same value with the top bit flipped, those from 16 on.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/field_size.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The band index of cell (h, j), as cell_kernels.h's BandIndex gives it: cell_kernels.cpp
// includes this header, so this one cannot include cell_kernels.h without a loop between the two
// modules; cell_kernels.cpp checks the two alike, and the windows against the band table's size.
constexpr int BandWindowIndex(int h, int j) {
  return (h + 10) * (j + 10) / 80;
}

inline constexpr int kBandWindowFirsts[] = {1, 33, 65, kTerrainRows - 15};
inline constexpr int kBandWindowGroups = static_cast<int>(std::size(kBandWindowFirsts));

struct BandWindows {
  std::uint8_t picks[32];
  std::uint8_t low_base;   // the band index of the group's first row
  std::uint8_t high_base;  // that of its seventeenth
};

inline constexpr auto kBandWindows = [] {
  std::array<std::array<BandWindows, kBandWindowGroups>, kFieldColumns> windows{};
  for (int h = 1; h <= kTerrainColumns; ++h) {
    for (int g = 0; g < kBandWindowGroups; ++g) {
      const int first = kBandWindowFirsts[g];
      const int rows = std::min(32, kTerrainRows + 1 - first);
      BandWindows& w = windows[h][g];
      w.low_base = static_cast<std::uint8_t>(BandWindowIndex(h, first));
      w.high_base =
          static_cast<std::uint8_t>(rows > 16 ? BandWindowIndex(h, first + 16) : w.low_base);
      for (int k = 0; k < rows; ++k) {
        const int base = k < 16 ? w.low_base : w.high_base;
        w.picks[k] = static_cast<std::uint8_t>(BandWindowIndex(h, first + k) - base + 0x70);
      }
    }
  }
  return windows;
}();

#if defined(__x86_64__)
// The band colours of column h: rows 1..32, 33..64 and 65..96 in colours[0..2], rows 85..100 in
// the low half of colours[3].
__attribute__((target("avx2"))) inline void BandColumnAvx2(const std::uint8_t* band, int h,
                                                           __m256i* colours) {
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  const bool one_half = 15 * (h + 10) + 79 < 16 * 80;
  for (int g = 0; g + 1 < kBandWindowGroups; ++g) {
    const BandWindows& w = kBandWindows[h][g];
    const __m256i picks = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w.picks));
    colours[g] = _mm256_shuffle_epi8(
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(band + w.high_base),
                            reinterpret_cast<const __m128i*>(band + w.low_base)),
        picks);
    if (!one_half) {
      colours[g] = _mm256_or_si256(
          colours[g],
          _mm256_shuffle_epi8(
              _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(band + w.high_base + 16),
                                  reinterpret_cast<const __m128i*>(band + w.low_base + 16)),
              _mm256_xor_si256(picks, flip)));
    }
  }
  const BandWindows& w = kBandWindows[h][kBandWindowGroups - 1];
  const __m128i picks = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w.picks));
  __m128i last =
      _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(band + w.low_base)), picks);
  if (!one_half) {
    last = _mm_or_si128(
        last,
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(band + w.low_base + 16)),
                         _mm_xor_si128(picks, _mm256_castsi256_si128(flip))));
  }
  colours[kBandWindowGroups - 1] = _mm256_castsi128_si256(last);
}

// Stores column h's band colours, from BandColumnAvx2, into its rows 1..100.
__attribute__((target("avx2"))) inline void StoreBandColumnAvx2(std::uint8_t* column,
                                                                const __m256i* colours) {
  for (int g = 0; g + 1 < kBandWindowGroups; ++g)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(column + kBandWindowFirsts[g]), colours[g]);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(column + kBandWindowFirsts[kBandWindowGroups - 1]),
                   _mm256_castsi256_si128(colours[kBandWindowGroups - 1]));
}
#endif
