#pragma once
// The bulk steps of a frame, the ones that touch every cell: rounding the band colours, filling
// the colour field with them, painting the wave colours over its upper rows, and spreading rows
// of cells over the large picture's pixels. Each comes in plain C++ and, for x86-64 processors
// with AVX2, for arm64 and for WebAssembly with SIMD, in vector form; both forms give the same
// bytes for every input they accept, and the frame runs on the vector forms wherever the processor
// it finds itself on can execute them, and elsewhere on the fixed-point set of fixed_frame.h.
#include <algorithm>
#include <cstdint>

#include "core/field_size.h"
#include "runtime/real6.h"

// The band index of cell (h, j), (h + 10)(j + 10) div 80, for h = 1..106 and j = 1..100. For
// those products, below 2^14, n div 80 is (52429 n) >> 22, which needs no division.
inline constexpr std::uint32_t kBandIndexMultiplier = 52429;
inline constexpr int kBandIndexShift = 22;
constexpr int BandIndex(int h, int j) {
  return static_cast<int>(static_cast<std::uint32_t>((h + 10) * (j + 10)) * kBandIndexMultiplier >>
                          kBandIndexShift);
}
static_assert(
    [] {
      for (int h = 1; h <= kTerrainColumns; ++h) {
        for (int j = 1; j <= kTerrainRows; ++j) {
          if (BandIndex(h, j) != (h + 10) * (j + 10) / 80) return false;
        }
      }
      return true;
    }(),
    "the band index's multiplication differs from its division");

// Band colours by band index, 1..159. The vector form reads up to 32 bytes from the index of a
// group of rows' first, so the table runs on past 159; what it holds there is never used.
inline constexpr int kLastBandIndex = 159;
inline constexpr int kBandTableBytes = 176;

// The wave colours reach rows 1..65 of the terrain, its upper two thirds.
inline constexpr int kLastWaveRow = 65;

// The inset shows one cell of every two columns and three rows: its pixel (m, n) is cell
// (min(2m + 1, 106), min(3n + 2, 100)), up to the last column and the last row, which it shows
// after columns 1, 3, .., 105 and rows 2, 5, .., 98: 54 pixels by 34.
inline constexpr int kInsetWidth = kTerrainColumns / 2 + 1;
inline constexpr int kInsetHeight = kTerrainRows / 3 + 1;

// No sum of a column is deeper than the one with its lowest row wave, of rows first..last: where
// that one is not too deep, only the mask picks wave colours. For waves as reals or fixed point.
template <typename Wave>
Wave LowestRowWave(const Wave* row_wave, int first, int last) {
  return *std::min_element(row_wave + first, row_wave + last + 1);
}

// Row n of the inset, the cells of row j = min(3n + 2, 100) that it shows.
void PickInsetRow(const std::uint8_t (*field)[kFieldRows], int j, std::uint8_t* inset_row);

struct CellKernels {
  // band[b] for b = 1..159 takes the band colour of column_wave[b], the low byte of
  // Round(column_wave[b] × 31.0) + 32; other entries may change. column_wave is read at 1..160.
  void (*colour_bands)(const Real6* column_wave, std::uint8_t* band);
  // Rows 1..100 of columns 1..106 take band[BandIndex(h, j)]; row 0 and column 0 are left alone.
  void (*fill_bands)(std::uint8_t (*field)[kFieldRows], const std::uint8_t* band);
  // Rows 1..65 of columns 1..106 take the wave colour of their sum S = column_wave[h] +
  // row_wave[j], the low byte of 81 − Round(S × 8.0), where mask[h][j] ≠ 0 or S × 16.0 < −31.0;
  // the other cells are left alone. mask is read at rows 1..72, column_wave at 0..107 and
  // row_wave at 1..65.
  void (*paint_waves)(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                      const Real6* column_wave, const Real6* row_wave);
  // Cell rows from first on, of columns 1..106, shown as 3×2 pixels each: pixel row y of the rows
  // at pixels, kSurfaceWidth apart, shows cell row first + y div 2, cell (h, j) at columns
  // 3(h − 1) .. 3h − 1. Writes pixel rows 0..pixel_rows − 1 and in them only columns 0..317;
  // reads cell rows up to first + (pixel_rows − 1) div 2, at most 99. On the way it picks row n
  // of the inset, as PickInsetRow does, into inset[n] for each of those cell rows j = 3n + 2.
  void (*spread_cells)(const std::uint8_t (*field)[kFieldRows], int first, int pixel_rows,
                       std::uint8_t* pixels, std::uint8_t (*inset)[kInsetWidth]);
};

// The plain forms of the two steps that decide nothing about reals, for the other sets of the
// bulk steps to share (fixed_frame.h takes the fill).
void FillBandsPlain(std::uint8_t (*field)[kFieldRows], const std::uint8_t* band);
void SpreadCellsPlain(const std::uint8_t (*field)[kFieldRows], int first, int pixel_rows,
                      std::uint8_t* pixels, std::uint8_t (*inset)[kInsetWidth]);

// A build with ZORVA_FIXED_POINT_ONLY (the DOS one) computes in no floating-point type outside
// the coprocessor's own path: it has only the fixed-point forms of the steps that decide colours.
#if !ZORVA_FIXED_POINT_ONLY
// The wave colours' decisions on a sum S of a column wave and a row wave, as every form makes
// them: whether S is deep, S × 16.0 < −31.0, and its wave colour.
inline bool IsDeep(Real6 sum) {
  return sum * 16.0 < -31.0;
}
inline std::uint8_t WaveColour(Real6 sum) {
  return static_cast<std::uint8_t>((81 - RoundNearest(sum * 8.0)) & 0xFF);
}

extern const CellKernels kPlainCellKernels;

// The vector forms, or nullptr where this processor (or this build's target) has none.
const CellKernels* VectorCellKernels();

// The WebAssembly SIMD forms (cell_kernels_simd128.cpp), in builds for WebAssembly with SIMD.
const CellKernels* Simd128CellKernels();

// The arm64 Advanced SIMD forms (cell_kernels_neon.cpp), in builds for arm64.
const CellKernels* NeonCellKernels();
#endif
