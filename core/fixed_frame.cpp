#include "core/fixed_frame.h"

#include <cstring>

#include "draw/draw.h"

namespace {

void ColourBandsFixed(const Fixed48* column_wave, std::uint8_t* band) {
  for (int b = 1; b <= kLastBandIndex; ++b) band[b] = FixedBandColour(column_wave[b]);
}

// Each cell's band index, column by column as the field holds them: a look-up a cell costs less
// than stepping the index's product where registers are 32 bits wide.
using BandIndices = std::uint8_t[kTerrainColumns][kTerrainRows];
struct BandIndexTable {
  BandIndices of_cell;
};
constexpr BandIndexTable kBandIndices = [] {
  BandIndexTable table{};
  for (int h = 1; h <= kTerrainColumns; ++h) {
    for (int j = 1; j <= kTerrainRows; ++j)
      table.of_cell[h - 1][j - 1] = static_cast<std::uint8_t>(BandIndex(h, j));
  }
  return table;
}();
static_assert(BandIndex(kTerrainColumns, kTerrainRows) <= 0xFF);

// The rows of one column take their band colours.
void FillColumn(const std::uint8_t* index, const std::uint8_t* band, std::uint8_t* cells) {
#if ZORVA_FIXED_POINT_ONLY && defined(__i386__)
  // On the 386 two cells' colours are put together in AL and AH and stored as one word, five
  // instructions for two cells where GCC makes six: it does not write to AH by itself.
  static_assert(kTerrainRows % 2 == 0);
  asm volatile(
      ".set zorva_pair, 0\n\t"
      ".rept %c[pairs]\n\t"
      "movzbl zorva_pair(%[index]), %%ebx\n\t"
      "movb (%[band],%%ebx), %%al\n\t"
      "movzbl zorva_pair+1(%[index]), %%ebx\n\t"
      "movb (%[band],%%ebx), %%ah\n\t"
      "movw %%ax, zorva_pair(%[cells])\n\t"
      ".set zorva_pair, zorva_pair+2\n\t"
      ".endr"
      :
      : [index] "r"(index), [band] "r"(band), [cells] "r"(cells), [pairs] "i"(kTerrainRows / 2)
      : "eax", "ebx", "memory");
#else
#pragma GCC unroll 10
  for (int j = 0; j < kTerrainRows; ++j) cells[j] = band[index[j]];
#endif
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

// Each colour in all four bytes of a word. The DOS build, whose frames are spread by
// SpreadCellsFar, keeps this spread for the kernels' table alone: it multiplies instead of holding
// the 1 KB table, and its rows stay rolled, for the room it has.
#if ZORVA_FIXED_POINT_ONLY
std::uint32_t Quad(std::uint8_t colour) {
  return colour * 0x01010101u;
}
#else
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
#endif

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
#if !ZORVA_FIXED_POINT_ONLY
#pragma GCC unroll 105
#endif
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

#if ZORVA_FIXED_POINT_ONLY && defined(__i386__)
// A cell row spread straight into a far segment, through FS, at both of its pixel rows (row and
// second; the same for the last cell row, which shows once), unrolled whole: a loop's steps cost
// as much as a tenth of the stores. Each cell's colour is made a word of four by a
// multiplication, which costs an instruction like any other, and stored at its first pixel of
// each row, the next cell's word replacing its fourth byte, as SpreadRow does; the last cell is
// stored byte by byte, the two pixels right of the picture left as they are. With kPicksInset the
// inset's cells are picked on the way.
// Kept out of line: the rows of a three share two copies.
template <bool kPicksInset>
__attribute__((noinline)) void SpreadRowFar(const std::uint8_t* cell, std::uint16_t segment,
                                            std::uint16_t row, std::uint16_t second,
                                            std::uint8_t* inset_row) {
  asm volatile(
      "movw %w[segment], %%fs\n\t"
      ".set zorva_cell, 0\n\t"
      ".rept %c[words]\n\t"
      "movzbl zorva_cell*%c[stride](%[cell]), %%eax\n\t"
      "imull $0x01010101, %%eax, %%eax\n\t"
      "movl %%eax, %%fs:zorva_cell*3(%[row])\n\t"
      "movl %%eax, %%fs:zorva_cell*3(%[second])\n\t"
      ".if %c[picks] && (zorva_cell %% 2 == 0)\n\t"
      "movb %%al, zorva_cell/2(%[inset])\n\t"
      ".endif\n\t"
      ".set zorva_cell, zorva_cell+1\n\t"
      ".endr\n\t"
      "movb zorva_cell*%c[stride](%[cell]), %%al\n\t"
      "movb %%al, %%ah\n\t"
      "movw %%ax, %%fs:zorva_cell*3(%[row])\n\t"
      "movb %%al, %%fs:zorva_cell*3+2(%[row])\n\t"
      "movw %%ax, %%fs:zorva_cell*3(%[second])\n\t"
      "movb %%al, %%fs:zorva_cell*3+2(%[second])\n\t"
      ".if %c[picks]\n\t"
      "movb %%al, (zorva_cell+1)/2(%[inset])\n\t"
      ".endif"
      :
      : [cell] "r"(cell), [row] "D"(row), [second] "b"(second), [inset] "r"(inset_row),
        [segment] "r"(segment), [words] "i"(kTerrainColumns - 1), [stride] "i"(kFieldRows),
        [picks] "i"(kPicksInset)
      : "eax", "memory");
}

#endif

}  // namespace

#if ZORVA_FIXED_POINT_ONLY && defined(__i386__)
// The cell rows come in threes, the middle one picking an inset row, so that no row asks which it
// is; the last, 99, shows in one pixel row alone.
void SpreadCellsFar(const std::uint8_t (*field)[kFieldRows], std::uint16_t segment,
                    std::uint8_t (*inset)[kInsetWidth]) {
  static_assert((kTerrainRows - 1) % 3 == 0 && kTerrainRows - 1 <= 3 * (kInsetHeight - 1));
  for (int j = 1; j < kTerrainRows; j += 3) {
    const auto row = static_cast<std::uint16_t>((2 * j + 1) * kSurfaceWidth);
    const auto middle = static_cast<std::uint16_t>(row + 2 * kSurfaceWidth);
    const auto last = static_cast<std::uint16_t>(row + 4 * kSurfaceWidth);
    const bool last_shows_twice = j + 2 < kTerrainRows - 1;
    SpreadRowFar<false>(&field[1][j], segment, row, static_cast<std::uint16_t>(row + kSurfaceWidth),
                        nullptr);
    SpreadRowFar<true>(&field[1][j + 1], segment, middle,
                       static_cast<std::uint16_t>(middle + kSurfaceWidth), inset[j / 3]);
    SpreadRowFar<false>(&field[1][j + 2], segment, last,
                        last_shows_twice ? static_cast<std::uint16_t>(last + kSurfaceWidth) : last,
                        nullptr);
  }
}
#endif

const FixedCellKernels kFixedCellKernels = {ColourBandsFixed, FillBandsIndexed, PaintWavesFixed,
                                            SpreadCellsRowOnce};
