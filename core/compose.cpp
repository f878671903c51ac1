#include "core/compose.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "core/banner_columns.h"
#include "core/cell_kernels.h"
#include "core/coded_field.h"
#include "core/emboss.h"
#include "core/emboss_memo.h"
#include "core/fixed_frame.h"
#include "core/wave_colour_table.h"
#include "core/wave_tables.h"

std::uint8_t ColourField[kFieldColumns][kFieldRows];

namespace {

constexpr int kInsetLeft = 250;
constexpr int kInsetBaseline = 150;

// The emboss of the banner's cells, rows 84..100 of columns 8..48, each cell first taking its
// band colour. Only a cell with a banner pixel changes anything, and only in its own row and those
// above it, besides a copy into the row below, which that row's own colour then replaces. So only
// cells with a pixel are visited, a pixel's two rows at once, each cell taking its colour again
// first and the row below it right after. The columns do not touch each other, so the pixels go
// row by row across the columns rather than down each column: the processor can then work on
// several at once instead of waiting on each one's changes to the one above it, and each pixel
// row's columns are the set bits of one word, with no test per cell that could be mispredicted.
//
// The DOS build walks each row's bits as two 32-bit words: the 386 finds a set bit in one with BSF,
// where a 64-bit word takes a call to the runtime library for each bit.
#if ZORVA_FIXED_POINT_ONLY
using ColumnBits = std::uint32_t;
#else
using ColumnBits = std::uint64_t;
#endif
constexpr int kColumnBitsWidth = 8 * sizeof(ColumnBits);
constexpr int kColumnBitsWords = 64 / kColumnBitsWidth;

// The 386 build takes a cell's lift from a table of 256 bytes (emboss.h).
#if ZORVA_FIXED_POINT_ONLY
int CellLift(std::uint8_t colour) {
  return kLifts.of_colour[colour];
}
#else
int CellLift(std::uint8_t colour) {
  return Lift(colour);
}
#endif

ColumnBits ColumnBitsWord(std::uint64_t row, int word) {
  return static_cast<ColumnBits>(row >> (word * kColumnBitsWidth % 64));
}

void EmbossBannerCells(const std::uint64_t* columns) {
  // Pixel r's rows j, j + 1 and the row j + 2 below them still hold their band colours when its
  // cells come: the cells above changed only rows up to j and gave row j its colour back.
#if ZORVA_FIXED_POINT_ONLY && defined(__i386__)
  EmbossCodedBlock(ColourField, columns);  // the same steps, by the DOS build's own
#else
  for (int r = 0; r < kBannerPixelRows - 1; ++r) {
    const int j = kFirstBannerRow + 2 * r;
    for (int word = 0; word < kColumnBitsWords; ++word) {
      std::uint8_t(*const word_columns)[kFieldRows] =
          &ColourField[kFirstBannerColumn + word * kColumnBitsWidth];
      for (ColumnBits left = ColumnBitsWord(columns[r], word); left != 0; left &= left - 1) {
        std::uint8_t* column = word_columns[std::countr_zero(left)];
        const std::uint8_t below = column[j + 1];
        const std::uint8_t next = column[j + 2];
        const int lift = CellLift(column[j]);
        if (lift > 0 && CellLift(below) == lift) {
          // Mostly both cells lift by the same rows: the lower cell then greys the row the upper
          // one has just copied into, which already holds a grey or a colour of 100 or more, both
          // left as they are; what remains of it is the copy into the row below.
          const int t = j - lift;
          const std::uint8_t grey = Greyed(column[t]);
          column[t] = grey;
          if (column[t + 1] < 100) column[t + 1] = grey;
          const std::uint8_t copied = column[t + 1];
          column[j + 1] = below;
          if (column[t + 2] < 100) column[t + 2] = copied;
        } else {
          EmbossTarget(column, j - lift);
          column[j + 1] = below;
          EmbossTarget(column, j + 1 - CellLift(below));
        }
        column[j + 2] = next;
      }
    }
  }
#endif
  // The last pixel covers row 100 alone.
  for (int word = 0; word < kColumnBitsWords; ++word) {
    std::uint8_t(*const word_columns)[kFieldRows] =
        &ColourField[kFirstBannerColumn + word * kColumnBitsWidth];
    for (ColumnBits left = ColumnBitsWord(columns[kBannerPixelRows - 1], word); left != 0;
         left &= left - 1) {
      std::uint8_t* column = word_columns[std::countr_zero(left)];
      EmbossTarget(column, kTerrainRows - CellLift(column[kTerrainRows]));
    }
  }
}

// The emboss of a phase's band colours, remembered from the frames before where it can be (in
// every build with room for it: the DOS one has not).
void EmbossBanner(const std::uint8_t* band, std::int16_t phase) {
  const BannerColumns& banner = CurrentBannerColumns();
#if !ZORVA_FIXED_POINT_ONLY
  if (RecallEmboss(phase, band, banner, ColourField)) return;
  EmbossBannerCells(banner.rows);
  RememberEmboss(phase, band, banner, ColourField);
#else
  static_cast<void>(band);
  static_cast<void>(phase);
  EmbossBannerCells(banner.rows);
#endif
}

// The colour rule: sweeping bands of blue and red, except in the upper two thirds where the ripple
// mask or a deep trough of the two scrolling waves picks a shade of green; then the emboss.
//
// For speed the rule is applied in another order, with the same result:
// - The band colour depends on a cell only through its band index, so the frame first rounds the
//   colours of its 159 indices, once each.
// - Every cell first takes its band colour; in rows up to 65 the wave colour then replaces it
//   where the mask is set or the sum is too deep.
// - The emboss of a cell acts right after its colour, on the cells above it as they are then. It
//   reaches rows 74..100 of its own column only, where every cell holds its band colour, so the
//   whole banner can be embossed after all the colours, in the order the emboss keeps.
//
template <typename Kernels, typename Wave>
void FillBandsAndPaintWaves(const Kernels& kernels, const std::uint8_t* band,
                            const Wave* column_wave, const Wave* row_wave, std::int16_t scroll) {
  kernels.fill_bands(ColourField, band);
  kernels.paint_waves(ColourField, RippleMask, column_wave + 2 * scroll, row_wave + scroll);
}
#if !ZORVA_FIXED_POINT_ONLY
// The vector set fills the bands and looks the wave colours up in one pass where it can
// (wave_colour_table.h).
void FillBandsAndPaintWaves(const CellKernels& kernels, const std::uint8_t* band,
                            const Real6* column_wave, const Real6* row_wave, std::int16_t scroll) {
  if (&kernels == VectorCellKernels() &&
      FillBandsAndPaintWavesFromTable(ColourField, RippleMask, band, column_wave, row_wave, scroll))
    return;
  kernels.fill_bands(ColourField, band);
  kernels.paint_waves(ColourField, RippleMask, column_wave + 2 * scroll, row_wave + scroll);
}
#endif

// The tables come as the kernels take them, doubles or fixed point: the column wave for the bands,
// and the working copies of the column and row waves.
template <typename Kernels, typename Wave>
void ComputeColourField(const Kernels& kernels, const Wave* band_wave, const Wave* column_wave,
                        const Wave* row_wave, std::int16_t scroll, std::int16_t phase) {
  std::uint8_t band[kBandTableBytes] = {};
  kernels.colour_bands(band_wave + phase, band);
  FillBandsAndPaintWaves(kernels, band, column_wave, row_wave, scroll);
  EmbossBanner(band, phase);
}

// The 3×3 blocks of a column overlap by a row, the later block winning, so cell row j shows in
// pixel rows 2j + 1 and 2j + 2 (cell row 99 only in row 199, the last). The picture is written
// row by row instead of block by block: where the BackBuffer can be written in place, all of it
// at once; else a strip of four cell rows, eight pixel rows, at a time, each through a buffer in
// one far write, carrying the two pixels right of the picture, which no step draws, with what
// they hold.
template <typename Kernels>
void DrawTerrain(const Kernels& kernels, std::uint8_t (*inset)[kInsetWidth]) {
  constexpr int kTop = 3;
  if (std::uint8_t* const in_place = NearView(BackBuffer)) {
    kernels.spread_cells(ColourField, 1, kSurfaceHeight - kTop, in_place + kTop * kSurfaceWidth,
                         inset);
    return;
  }
  constexpr int kStripCellRows = 4;
  std::uint8_t strip[2 * kStripCellRows * kSurfaceWidth];
  for (int first = 1; first < kTerrainRows; first += kStripCellRows) {
    const int top = 2 * first + 1;
    const int height = std::min(2 * kStripCellRows, kSurfaceHeight - top);
    kernels.spread_cells(ColourField, first, height, strip, inset);
    for (int y = 0; y < height; ++y) {
      const auto edge = static_cast<std::uint16_t>((top + y) * kSurfaceWidth + kTerrainWidth);
      strip[y * kSurfaceWidth + kTerrainWidth] = FarPeek(BackBuffer, edge);
      strip[y * kSurfaceWidth + kTerrainWidth + 1] =
          FarPeek(BackBuffer, static_cast<std::uint16_t>(edge + 1));
    }
    FarWrite(BackBuffer, static_cast<std::uint16_t>(top * kSurfaceWidth), strip,
             static_cast<std::uint16_t>(height * kSurfaceWidth));
  }
}

// The inset: one pixel per two columns and three rows of cells. Drawn cell by cell, the last cell
// on a pixel would win, so inset pixel (250 + m, 150 − bob + n) shows cell (min(2m + 1, 106),
// min(3n + 2, 100)); each inset row is written whole, with those cells. The terrain has picked
// them for the rows it shows, all but row 100, the last.
void DrawInset(std::int16_t bob, std::uint8_t (*inset)[kInsetWidth]) {
  PickInsetRow(ColourField, kTerrainRows, inset[kInsetHeight - 1]);
  for (int n = 0; n < kInsetHeight; ++n) {
    const int y = kInsetBaseline - bob + n;
    FarWrite(BackBuffer, static_cast<std::uint16_t>(y * kSurfaceWidth + kInsetLeft), inset[n],
             kInsetWidth);
  }
}

// The black frame runs round the inset one pixel outside it.
void DrawInsetFrame(std::int16_t bob) {
  constexpr std::int16_t kLeft = kInsetLeft - 1;
  constexpr std::int16_t kRight = kInsetLeft + kInsetWidth;
  const auto top = static_cast<std::int16_t>(kInsetBaseline - 1 - bob);
  const auto bottom = static_cast<std::int16_t>(kInsetBaseline + kInsetHeight - bob);
  HLine(kLeft, kRight, top, 0, BackBuffer);
  HLine(kLeft, kRight, bottom, 0, BackBuffer);
  Line(kLeft, top, kLeft, bottom, 0, BackBuffer);
  Line(kRight, top, kRight, bottom, 0, BackBuffer);
}

std::int16_t Bob(std::int16_t phase) {
  return static_cast<std::int16_t>(phase < 50 ? 50 - phase : phase - 50);
}

template <typename Kernels>
void ComposeFrameOn(const Kernels& kernels, std::int16_t phase) {
  const std::int16_t bob = Bob(phase);
  std::uint8_t inset[kInsetHeight][kInsetWidth];
  DrawTerrain(kernels, inset);
  DrawInset(bob, inset);
  DrawInsetFrame(bob);
}

}  // namespace

#if ZORVA_FIXED_POINT_ONLY && defined(__i386__)
// The DOS build composes by its own steps (coded_field.h), whatever the kernels: its field holds
// codes where only the spread reads it, and the spread goes straight to the BackBuffer's segment,
// each cell row written to both of its pixel rows as it is spread.
void ComposeFrame(std::int16_t scroll, std::int16_t phase) {
  CodeQuads quads;
  PaintCodedField(ColourField, RippleMask, ColumnWaveFixed + phase, ColumnWaveFixed + 2 * scroll,
                  RowWaveFixed + scroll, &quads);
  EmbossBanner(nullptr, phase);
  const std::int16_t bob = Bob(phase);
  std::uint8_t inset[kInsetHeight][kInsetWidth];
  SpreadCodedField(ColourField, quads, BackBuffer, inset);
  DrawInset(bob, inset);
  DrawInsetFrame(bob);
}

void ComposeFrame(std::int16_t scroll, std::int16_t phase, const FixedCellKernels&) {
  ComposeFrame(scroll, phase);
}
#elif ZORVA_FIXED_POINT_ONLY
void ComposeFrame(std::int16_t scroll, std::int16_t phase) {
  ComposeFrame(scroll, phase, kFixedCellKernels);
}
#else
// Where the processor has no vector forms, the fixed-point set runs: it is the faster of the
// plain ones (zorva-bench's BM_ComposeFrameForm).
void ComposeFrame(std::int16_t scroll, std::int16_t phase) {
  if (const CellKernels* vector = VectorCellKernels()) {
    ComposeFrame(scroll, phase, *vector);
  } else {
    ComposeFrame(scroll, phase, kFixedCellKernels);
  }
}

void ComposeFrame(std::int16_t scroll, std::int16_t phase, const CellKernels& kernels) {
  ComputeColourField(kernels, ColumnWave, ColumnWaveWork, RowWaveWork, scroll, phase);
  ComposeFrameOn(kernels, phase);
}
#endif

#if !(ZORVA_FIXED_POINT_ONLY && defined(__i386__))
// The fixed-point column wave is one table for both: the column wave and its working copy agree
// wherever both are defined.
void ComposeFrame(std::int16_t scroll, std::int16_t phase, const FixedCellKernels& kernels) {
  ComputeColourField(kernels, ColumnWaveFixed, ColumnWaveFixed, RowWaveFixed, scroll, phase);
  ComposeFrameOn(kernels, phase);
}
#endif
