#include "core/compose.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/banner.h"
#include "core/real6.h"
#include "core/wave_tables.h"

std::uint8_t ColourField[kFieldColumns][kFieldRows];

namespace {

constexpr int kColumns = 106;
constexpr int kRows = 100;
constexpr int kFirstAlwaysBandRow = 66;
// The banner can raise cells only in these columns, from this row down.
constexpr int kFirstBannerColumn = 8;
constexpr int kLastBannerColumn = 48;
constexpr int kFirstBannerRow = 84;
constexpr int kPictureWidth = 3 * kColumns;  // pixel columns 318 and 319 are never drawn
constexpr int kInsetLeft = 250;
constexpr int kInsetBaseline = 150;
constexpr int kInsetWidth = 54;
constexpr int kInsetHeight = 34;
// The colour field and the picture are moved a word at a time, lowest address in the low byte.
static_assert(std::endian::native == std::endian::little);

// The band index of cell (h, j) without the phase is ((h + 10)(j + 10)) div 80: 1 at cell (1, 1),
// 159 at cell (106, 100).
constexpr int kLastBandBase = (kColumns + 10) * (kRows + 10) / 80;

std::uint8_t LowByte(std::int32_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t BandColour(Real6 column_wave) {
  return LowByte(RoundNearest(column_wave * 31.0) + 32);
}

std::uint8_t WaveColour(Real6 sum) {
  return LowByte(81 - RoundNearest(sum * 8.0));
}

// The colour rule: sweeping bands of blue and red, except in the upper two thirds where the ripple
// mask or a deep trough of the two scrolling waves picks a shade of green; then the emboss.
//
// For speed the rule is applied in another order, with the same result:
// - The band colour depends on a cell only through its band index, so the frame first rounds the
//   colours of its 159 indices, once each.
// - Every cell of a column first takes its band colour; in rows up to 65 the wave colour then
//   replaces it where the mask is set or the sum is too deep. No sum of a column is deeper than
//   the one with the lowest row wave, so where that one is not too deep, the column has no trough.
// - The emboss of a cell acts right after its colour, on the cells above it as they are then.
//   From row 84 down all colours are band colours, final as soon as they are looked up; but the
//   emboss of the cell above may have copied grey onto the cell, which in the rule's order the
//   cell's own colour replaces. So there each cell takes its colour again right before its emboss.
void ComputeColourField(std::int16_t scroll, std::int16_t phase) {
  std::uint8_t band[kLastBandBase + 1];
  for (int base = 1; base <= kLastBandBase; ++base)
    band[base] = BandColour(ColumnWave[base + phase]);
  const Real6* row_wave = RowWaveWork + scroll;
  Real6 lowest_row_wave = row_wave[1];
  for (int j = 2; j < kFirstAlwaysBandRow; ++j) {
    if (row_wave[j] < lowest_row_wave) lowest_row_wave = row_wave[j];
  }
  for (int h = 1; h <= kColumns; ++h) {
    std::uint8_t* column = ColourField[h];
    // The band index (h + 10)(j + 10) div 80 without a division: for the products here, below
    // 2^14, n div 80 is (52429 n) >> 22, and 52429 (h + 10)(j + 10) grows by a constant. A
    // loop step per cell would cost about as much as the cell's look-up.
    const std::uint32_t row_step = (h + 10) * 52429u;
    std::uint32_t scaled = 11 * row_step;
#pragma GCC unroll 4
    for (int j = 1; j <= kRows; ++j, scaled += row_step) column[j] = band[scaled >> 22];

    const Real6 column_wave = ColumnWaveWork[h + 2 * scroll];
    const bool has_trough = (column_wave + lowest_row_wave) * 16.0 < -31.0;
    const std::uint8_t* mask = RippleMask[h];
    // The mask is read eight rows at a time: most groups hold no flag, and then, unless the
    // column has a trough, none of their cells takes the wave colour.
    for (int group = 1; group < kFirstAlwaysBandRow; group += 8) {
      std::uint64_t flags;
      std::memcpy(&flags, mask + group, sizeof flags);  // rows past 65 are read, not used
      if (flags == 0 && !has_trough) continue;
      for (int j = group; j < std::min(group + 8, kFirstAlwaysBandRow); ++j) {
        const Real6 sum = column_wave + row_wave[j];
        if (mask[j] != 0 || (has_trough && sum * 16.0 < -31.0)) column[j] = WaveColour(sum);
      }
    }

    if (h >= kFirstBannerColumn && h <= kLastBannerColumn) {
      for (int j = kFirstBannerRow; j <= kRows; ++j) {
        column[j] = band[(h + 10) * (j + 10) / 80];
        Emboss(h, j);
      }
    }
  }
}

// The 3×3 blocks of a column overlap by a row, the later block winning, so cell row j shows in
// pixel rows 2j + 1 and 2j + 2 (cell row 99 only in row 199, the last). The picture is written
// row by row instead of block by block, a strip of four cell rows, eight pixel rows, in one far
// write; one read of a colour-field column brings a cell and the three below it. A strip spans
// whole Surface rows, so it carries the two pixels right of the picture, which no step draws,
// with what they hold.
void DrawTerrain() {
  constexpr int kCellRows = 4;
  std::uint8_t strip[2 * kCellRows * kSurfaceWidth];
  for (int first = 1; first < kRows; first += kCellRows) {
    for (int h = 1; h < kColumns; h += 2) {
      std::uint32_t left;   // cells (h, first) .. (h, first + 3), the first in the low byte
      std::uint32_t right;  // the same rows of column h + 1
      std::memcpy(&left, &ColourField[h][first], sizeof left);
      std::memcpy(&right, &ColourField[h + 1][first], sizeof right);
      for (int r = 0; r < kCellRows; ++r) {
        // One multiplication spreads two cells over their six pixels. The store reaches two
        // pixels further, which the next pair or the carried pixels then overwrite.
        const std::uint64_t pair = ((left >> (8 * r)) & 0xFF) | (((right >> (8 * r)) & 0xFF) << 24);
        const std::uint64_t pixels = pair * 0x010101u;
        std::uint8_t* row = strip + 2 * r * kSurfaceWidth + 3 * (h - 1);
        std::memcpy(row, &pixels, sizeof pixels);
        std::memcpy(row + kSurfaceWidth, &pixels, sizeof pixels);
      }
    }
    const int top = 2 * first + 1;
    const int height = std::min(2 * kCellRows, kSurfaceHeight - top);
    for (int y = 0; y < height; ++y) {
      const auto edge = static_cast<std::uint16_t>((top + y) * kSurfaceWidth + kPictureWidth);
      strip[y * kSurfaceWidth + kPictureWidth] = FarPeek(BackBuffer, edge);
      strip[y * kSurfaceWidth + kPictureWidth + 1] =
          FarPeek(BackBuffer, static_cast<std::uint16_t>(edge + 1));
    }
    FarWrite(BackBuffer, static_cast<std::uint16_t>(top * kSurfaceWidth), strip,
             static_cast<std::uint16_t>(height * kSurfaceWidth));
  }
}

// The inset: one pixel per two columns and three rows of cells. Drawn cell by cell, the last cell
// on a pixel would win, so inset pixel (250 + m, 150 − bob + n) shows cell (min(2m + 1, 106),
// min(3n + 2, 100)); each inset row is written whole, with those cells.
void DrawInset(std::int16_t bob) {
  std::uint8_t pixels[kInsetWidth];
  for (int n = 0; n < kInsetHeight; ++n) {
    const int j = n < kInsetHeight - 1 ? 3 * n + 2 : kRows;
    for (int m = 0; m < kInsetWidth - 1; ++m) pixels[m] = ColourField[2 * m + 1][j];
    pixels[kInsetWidth - 1] = ColourField[kColumns][j];
    const int y = kInsetBaseline - bob + n;
    FarWrite(BackBuffer, static_cast<std::uint16_t>(y * kSurfaceWidth + kInsetLeft), pixels,
             kInsetWidth);
  }
}

void DrawInsetFrame(std::int16_t bob) {
  const auto top = static_cast<std::int16_t>(149 - bob);
  const auto bottom = static_cast<std::int16_t>(184 - bob);
  HLine(249, 304, top, 0, BackBuffer);
  HLine(249, 304, bottom, 0, BackBuffer);
  Line(249, top, 249, bottom, 0, BackBuffer);
  Line(304, top, 304, bottom, 0, BackBuffer);
}

}  // namespace

// The cells an emboss changes may already have been changed by earlier cells of the column in
// this frame; it acts on the current contents.
void Emboss(int h, int j) {
  if (h < kFirstBannerColumn || h > kLastBannerColumn || j < kFirstBannerRow) return;
  if (BannerBits[h / 8][8 - h % 8][(j - kFirstBannerRow) / 2] != 1) return;
  std::uint8_t* column = ColourField[h];
  const int t = j - column[j] / 6;
  if (column[t] >= 33 && column[t] <= 64) column[t] = 32;
  if (column[t] >= 1 && column[t] <= 32) column[t] = static_cast<std::uint8_t>(column[t] + 97);
  // With the font's banner this never reaches row 101: row 100 carries no banner pixel.
  if (t + 1 <= kRows && column[t + 1] < 100) column[t + 1] = column[t];
}

void ComposeFrame(std::int16_t scroll, std::int16_t phase) {
  const auto bob = static_cast<std::int16_t>(phase < 50 ? 50 - phase : phase - 50);
  ComputeColourField(scroll, phase);
  DrawTerrain();
  DrawInset(bob);
  DrawInsetFrame(bob);
}
