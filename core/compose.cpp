#include "core/compose.h"

#include "core/banner.h"
#include "core/real6.h"
#include "core/wave_tables.h"

std::uint8_t ColourField[kFieldColumns][kFieldRows];

namespace {

constexpr int kColumns = 106;
constexpr int kRows = 100;
constexpr int kFirstAlwaysBandRow = 66;
constexpr int kInsetLeft = 250;
constexpr int kInsetBaseline = 150;

std::uint8_t LowByte(std::int32_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

// The colour rule: sweeping bands of blue and red, except in the upper two thirds where the ripple
// mask or a deep trough of the two scrolling waves picks a shade of green.
std::uint8_t CellColour(int h, int j, std::int16_t scroll, std::int16_t phase) {
  const Real6 sum = ColumnWaveWork[h + 2 * scroll] + RowWaveWork[j + scroll];
  if (j >= kFirstAlwaysBandRow || (RippleMask[h][j] == 0 && sum * 16.0 >= -31.0)) {
    const int k = (h + 10) * (j + 10) / 80 + phase;
    return LowByte(RoundNearest(ColumnWave[k] * 31.0) + 32);
  }
  return LowByte(81 - RoundNearest(sum * 8.0));
}

void ComputeColourField(std::int16_t scroll, std::int16_t phase) {
  for (int h = 1; h <= kColumns; ++h) {
    for (int j = 1; j <= kRows; ++j) {
      ColourField[h][j] = CellColour(h, j, scroll, phase);
      Emboss(h, j);
    }
  }
}

// Block rows are two pixels apart, so each block's last row is overwritten by the next one's.
void DrawTerrain() {
  for (int h = 1; h <= kColumns; ++h) {
    for (int j = 1; j <= kRows; ++j) {
      PutBlock3(static_cast<std::int16_t>((h - 1) * 3), static_cast<std::int16_t>(2 * j + 1),
                ColourField[h][j], BackBuffer);
    }
  }
}

// One pixel per two columns and three rows of cells; the last cell drawn on a pixel wins.
void DrawInset(std::int16_t bob) {
  for (int h = 1; h <= kColumns; ++h) {
    for (int j = 1; j <= kRows; ++j) {
      PutPixel(static_cast<std::int16_t>(h / 2 + kInsetLeft),
               static_cast<std::int16_t>(j / 3 + kInsetBaseline - bob), ColourField[h][j],
               BackBuffer);
    }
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
  if (h < 8 || h > 48 || j < 84) return;
  if (BannerBits[h / 8][8 - h % 8][(j - 84) / 2] != 1) return;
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

void PutBlock3(std::int16_t x, std::int16_t y, std::uint8_t colour, Surface surface) {
  const std::uint16_t word = static_cast<std::uint16_t>(colour * 0x0101);
  for (int row = y; row < y + 3 && row < kSurfaceHeight; ++row) {
    const auto start = static_cast<std::uint16_t>((row << 8) + (row << 6) + x);
    FarPoke(surface, start, colour);
    FarFillWords(surface, static_cast<std::uint16_t>(start + 1), word, 1);
  }
}
