#include "core/compose.h"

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

// The band index of cell (h, j) without the phase, ((h + 10)(j + 10)) div 80: 1 at cell (1, 1),
// 159 at cell (106, 100).
constexpr int kLastBandBase = (kColumns + 10) * (kRows + 10) / 80;
struct BandBaseTable {
  std::uint8_t base[kFieldColumns][kFieldRows];
  constexpr BandBaseTable() : base() {
    for (int h = 1; h <= kColumns; ++h) {
      for (int j = 1; j <= kRows; ++j) {
        base[h][j] = static_cast<std::uint8_t>((h + 10) * (j + 10) / 80);
      }
    }
  }
};
constexpr BandBaseTable kBandBases;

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
// The rule is applied in a different order, with the same result. The band colour depends on a
// cell only through its band index, so the frame rounds the colours of its 159 indices first, once
// each. Every cell of a column then takes its band colour, and in rows up to 65 the wave colour
// replaces it where the mask is set or the sum is too deep; no sum of a column is deeper than the
// one with the lowest row wave, so where that one is not too deep the column has no trough. The
// emboss acts on each cell right after its colour and sees the column's cells above as they are
// by then, which rows 84 and below, all band colours, keep: so there each cell takes its colour
// again right before its emboss, as that may have been overwritten by the emboss of the cell above.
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
    const std::uint8_t* bases = kBandBases.base[h];
    for (int j = 1; j <= kRows; ++j) column[j] = band[bases[j]];

    const Real6 column_wave = ColumnWaveWork[h + 2 * scroll];
    const bool has_trough = (column_wave + lowest_row_wave) * 16.0 < -31.0;
    const std::uint8_t* mask = RippleMask[h];
    for (int j = 1; j < kFirstAlwaysBandRow; ++j) {
      const Real6 sum = column_wave + row_wave[j];
      if (mask[j] != 0 || (has_trough && sum * 16.0 < -31.0)) column[j] = WaveColour(sum);
    }

    if (h >= kFirstBannerColumn && h <= kLastBannerColumn) {
      for (int j = kFirstBannerRow; j <= kRows; ++j) {
        column[j] = band[bases[j]];
        Emboss(h, j);
      }
    }
  }
}

// The 3×3 blocks of a column overlap by a row, the later block winning, so cell row j shows in
// pixel rows 2j + 1 and 2j + 2 (cell row 99 only in row 199, the last). The picture is written
// row by row instead of block by block, each row from a row of the colour field, four field
// rows at a time: one read of a column brings a cell and the three below it.
void DrawTerrain() {
  constexpr int kRowsAtOnce = 4;
  std::uint8_t pixels[kRowsAtOnce][kPictureWidth + 1];  // a block's store reaches one byte beyond
  for (int first = 1; first < kRows; first += kRowsAtOnce) {
    for (int h = 1; h <= kColumns; ++h) {
      std::uint32_t cells;
      std::memcpy(&cells, &ColourField[h][first], sizeof cells);
      for (int r = 0; r < kRowsAtOnce; ++r) {
        // The block's three pixels and one more, which the next block's store overwrites.
        const std::uint32_t block = ((cells >> (8 * r)) & 0xFF) * 0x010101u;
        std::memcpy(&pixels[r][3 * (h - 1)], &block, sizeof block);
      }
    }
    for (int r = 0; r < kRowsAtOnce; ++r) {
      const int j = first + r;
      for (int y = 2 * j + 1; y <= 2 * j + 2 && y < kSurfaceHeight; ++y) {
        FarWrite(BackBuffer, static_cast<std::uint16_t>(y * kSurfaceWidth), pixels[r],
                 kPictureWidth);
      }
    }
  }
}

// One pixel per two columns and three rows of cells, the last cell drawn on a pixel winning: inset
// pixel (250 + m, 150 − bob + n) shows cell (min(2m + 1, 106), min(3n + 2, 100)). Each inset
// row is written whole.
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
