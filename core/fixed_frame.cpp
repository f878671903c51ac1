#include "core/fixed_frame.h"

#include <cstring>

#include "draw/draw.h"

namespace {

void ColourBandsFixed(const Fixed48* column_wave, std::uint8_t* band) {
  for (int b = 1; b <= kLastBandIndex; ++b) band[b] = FixedBandColour(column_wave[b]);
}

static_assert(kLastWaveRow % 8 == 1, "the groups of eight end one row before the last");

// As the plain form does: a column whose sum with the lowest row wave is not deep has no deep
// cell, and there only the mask picks wave colours, read eight rows at a time.
void PaintWavesFixed(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                     const Fixed48* column_wave, const Fixed48* row_wave) {
  const Fixed48 lowest_row_wave = LowestRowWave(row_wave, 1, kLastWaveRow);
  for (int h = 1; h <= kTerrainColumns; ++h) {
    const Fixed48 column = column_wave[h];
    std::uint8_t* cells = field[h];
    const std::uint8_t* flags = mask[h];
    if (IsDeepFixed(column + lowest_row_wave)) {
      for (int j = 1; j <= kLastWaveRow; ++j) {
        const Fixed48 sum = column + row_wave[j];
        if (flags[j] != 0 || IsDeepFixed(sum)) cells[j] = FixedWaveColour(sum);
      }
      continue;
    }
    // Rows 1..64 in eight whole groups, then row 65.
    for (int group = 1; group < kLastWaveRow; group += 8) {
      std::uint32_t words[2];
      std::memcpy(words, &flags[group], sizeof words);
      if ((words[0] | words[1]) == 0) continue;
#pragma GCC unroll 8
      for (int j = group; j < group + 8; ++j) {
        if (flags[j] != 0) cells[j] = FixedWaveColour(column + row_wave[j]);
      }
    }
    if (flags[kLastWaveRow] != 0)
      cells[kLastWaveRow] = FixedWaveColour(column + row_wave[kLastWaveRow]);
  }
}

// The picture's row of cell row j, two cells at a time: a byte store a pixel costs less where
// registers are 32 bits wide than putting the bytes together.
void SpreadRow(const std::uint8_t (*field)[kFieldRows], int j, std::uint8_t* row) {
  const std::uint8_t* cell = &field[1][j];
  static_assert(kTerrainColumns % 2 == 0);
#pragma GCC unroll 53
  for (int h = 1; h < kTerrainColumns; h += 2, cell += 2 * kFieldRows, row += 6) {
    const std::uint8_t a = cell[0];
    const std::uint8_t b = cell[kFieldRows];
    row[0] = a;
    row[1] = a;
    row[2] = a;
    row[3] = b;
    row[4] = b;
    row[5] = b;
  }
}

// As the plain spread, for processors without 64-bit registers: a cell row is spread once and
// its second pixel row copied from the first.
void SpreadCellsRowOnce(const std::uint8_t (*field)[kFieldRows], int first, int pixel_rows,
                        std::uint8_t* pixels, std::uint8_t (*inset)[kInsetWidth]) {
  for (int y = 0; y < pixel_rows; ++y) {
    const int j = first + y / 2;
    std::uint8_t* row = pixels + y * kSurfaceWidth;
    if (y % 2 == 1) {
      std::memcpy(row, row - kSurfaceWidth, kTerrainWidth);  // the row above shows the same cells
      continue;
    }
    SpreadRow(field, j, row);
    if (j % 3 == 2) PickInsetRow(field, j, inset[j / 3]);
  }
}

}  // namespace

const FixedCellKernels kFixedCellKernels = {ColourBandsFixed, FillBandsPlain, PaintWavesFixed,
                                            SpreadCellsRowOnce};
