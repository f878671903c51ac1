#include "core/fixed_frame.h"

#include <cstring>

#include "core/band_indices.h"
#include "draw/draw.h"

namespace {

void ColourBandsFixed(const Fixed48* column_wave, std::uint8_t* band) {
  for (int b = 1; b <= kLastBandIndex; ++b) band[b] = FixedBandColour(column_wave[b]);
}

// The rows of one column take their band colours.
void FillColumn(const std::uint8_t* index, const std::uint8_t* band, std::uint8_t* cells) {
#pragma GCC unroll 10
  for (int j = 0; j < kTerrainRows; ++j) cells[j] = band[index[j]];
}

void FillBandsIndexed(std::uint8_t (*field)[kFieldRows], const std::uint8_t* band) {
  for (int h = 1; h <= kTerrainColumns; ++h)
    FillColumn(kBandIndices.of_cell[h - 1], band, &field[h][1]);
}

static_assert(kLastWaveRow % 8 == 1, "the groups of eight end one row before the last");

// As the plain form does: a column whose sum with the lowest row wave is not deep has no deep
// cell, and there only the mask picks wave colours, read eight rows at a time. The sums are taken
// in 32-bit words (RaisedSum).
void PaintWavesFixed(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                     const Fixed48* column_wave, const Fixed48* row_wave) {
  const Fixed48 lowest_row_wave = LowestRowWave(row_wave, 1, kLastWaveRow);
  // The high words apart, four bytes each, leave the low words out of the common path.
  std::uint32_t row_high[kLastWaveRow + 1];
  for (int j = 1; j <= kLastWaveRow; ++j) row_high[j] = HighWord(row_wave[j]);
  for (int h = 1; h <= kTerrainColumns; ++h) {
    const RaisedSum column = RaiseColumn(column_wave[h]);
    std::uint8_t* cells = field[h];
    const std::uint8_t* flags = mask[h];
    if (IsDeepFixed(column_wave[h] + lowest_row_wave)) {
      for (int j = 1; j <= kLastWaveRow; ++j) {
        if (flags[j] != 0 || IsDeepRaised(column, row_high[j], row_wave[j]))
          cells[j] = WaveColourRaised(column, row_high[j], row_wave[j]);
      }
      continue;
    }
    // Rows 1..64 in eight whole groups, then row 65; the groups unrolled, a group without a flag
    // costs a test of its two words and nothing to step.
#pragma GCC unroll 8
    for (int group = 1; group < kLastWaveRow; group += 8) {
      std::uint32_t low_flags, high_flags;
      std::memcpy(&low_flags, &flags[group], sizeof low_flags);
      std::memcpy(&high_flags, &flags[group + 4], sizeof high_flags);
      if ((low_flags | high_flags) == 0) continue;
#pragma GCC unroll 8
      for (int j = group; j < group + 8; ++j) {
        if (flags[j] != 0) cells[j] = WaveColourRaised(column, row_high[j], row_wave[j]);
      }
    }
    if (flags[kLastWaveRow] != 0)
      cells[kLastWaveRow] =
          WaveColourRaised(column, row_high[kLastWaveRow], row_wave[kLastWaveRow]);
  }
}

// Each colour in all four bytes of a word.
struct QuadTable {
  std::uint32_t of_colour[256];
};
constexpr QuadTable kQuads = [] {
  QuadTable table{};
  for (std::uint32_t c = 0; c < 256; ++c) table.of_colour[c] = c * 0x01010101u;
  return table;
}();
std::uint32_t Quad(std::uint8_t colour) {
  return kQuads.of_colour[colour];
}

// The picture's row of cell row j: each cell's colour stored as a word at its first pixel covers
// its three pixels and the next cell's first, which that cell's own word then replaces; the last
// cell, which has no next one in the picture, is stored byte by byte. A word a cell costs less
// where registers are 32 bits wide than a byte a pixel, and the bytes of a word being alike, the
// order of the processor's bytes does not matter. On a row the inset shows, its cells are picked
// on the way, as PickInsetRow picks them.
template <bool kPicksInset>
void SpreadRow(const std::uint8_t (*field)[kFieldRows], int j, std::uint8_t* row,
               std::uint8_t* inset_row) {
  const std::uint8_t* cell = &field[1][j];
#pragma GCC unroll 105
  for (int h = 1; h < kTerrainColumns; ++h, cell += kFieldRows, row += 3) {
    const std::uint8_t colour = *cell;
    const std::uint32_t quad = Quad(colour);
    std::memcpy(row, &quad, sizeof quad);
    if (kPicksInset && h % 2 == 1) inset_row[h / 2] = colour;
  }
  row[0] = row[1] = row[2] = *cell;
  if (kPicksInset) inset_row[kInsetWidth - 1] = *cell;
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
    } else if (j % 3 == 2) {
      SpreadRow<true>(field, j, row, inset[j / 3]);
    } else {
      SpreadRow<false>(field, j, row, nullptr);
    }
  }
}

}  // namespace

const FixedCellKernels kFixedCellKernels = {ColourBandsFixed, FillBandsIndexed, PaintWavesFixed,
                                            SpreadCellsRowOnce};
