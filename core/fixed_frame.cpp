#include "core/fixed_frame.h"

#include <cstring>

namespace {

constexpr int kColumns = 106;
constexpr int kLastWaveRow = 65;

void ColourBandsFixed(const Fixed48* column_wave, std::uint8_t* band) {
  for (int b = 1; b <= kLastBandIndex; ++b) band[b] = FixedBandColour(column_wave[b]);
}

// As the plain form does: a column whose sum with the lowest row wave is not deep has no deep
// cell, and there only the mask picks wave colours, read eight rows at a time.
void PaintWavesFixed(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                     const Fixed48* column_wave, const Fixed48* row_wave) {
  Fixed48 lowest_row_wave = row_wave[1];
  for (int j = 2; j <= kLastWaveRow; ++j) {
    if (row_wave[j] < lowest_row_wave) lowest_row_wave = row_wave[j];
  }
  for (int h = 1; h <= kColumns; ++h) {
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
    for (int group = 1; group <= kLastWaveRow; group += 8) {
      std::uint32_t words[2];
      std::memcpy(words, &flags[group], sizeof words);  // rows past 65 are read, not used
      if ((words[0] | words[1]) == 0) continue;
      for (int j = group; j < group + 8 && j <= kLastWaveRow; ++j) {
        if (flags[j] != 0) cells[j] = FixedWaveColour(column + row_wave[j]);
      }
    }
  }
}

}  // namespace

const FixedCellKernels kFixedCellKernels = {ColourBandsFixed, FillBandsPlain, PaintWavesFixed,
                                            SpreadCellsPlain};
