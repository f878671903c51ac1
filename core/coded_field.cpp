#include "core/coded_field.h"

#if ZORVA_FIXED_POINT_ONLY && defined(__i386__)

#include <climits>
#include <cstring>
#include <utility>

#include "core/band_indices.h"
#include "core/banner_columns.h"
#include "core/emboss.h"
#include "core/fixed_frame.h"
#include "draw/draw.h"

namespace {

// The banner's block holds colours: the emboss lifts a cell by at most 63 div 6 rows, so it
// reaches rows 74..100; from row 73 the block is whole pairs of rows for the fill and whole threes
// for the spread.
constexpr int kBlockFirstRow = 73;
static_assert(kFirstBannerRow - 63 / 6 > kBlockFirstRow && kBlockFirstRow > kLastWaveRow);
static_assert((kTerrainRows - kBlockFirstRow + 1) % 2 == 0 && kBlockFirstRow % 3 == 1);

constexpr std::uint32_t Quad(int colour) {
  return static_cast<std::uint32_t>(colour) * 0x01010101u;
}

struct WaveQuads {
  std::uint32_t of_code[kCodeCount - (kLastBandIndex + 1)];
};
constexpr WaveQuads kWaveQuads = [] {
  WaveQuads table{};
  for (int code = kLastBandIndex + 1; code < kCodeCount; ++code)
    table.of_code[code - (kLastBandIndex + 1)] = Quad(code - kWaveCodeOffset);
  return table;
}();

// The band colour in 32-bit words: the product of the wave's high word by 31, in units of 2^-16,
// falls short of the wave's by the low word's share, below 31 units; raised by half a unit, 32 and
// those 31 units, its colour is the byte above its low half, but where that half is below 32, and
// the product may round the other way or be an exact half.
constexpr std::uint32_t kBandRaise = (std::uint32_t{32} << 16) + (std::uint32_t{1} << 15) + 31;

__attribute__((noinline)) std::uint32_t BandQuadOfWave(const Fixed48* wave) {
  return Quad(FixedBandColour(*wave));
}

std::uint32_t BandQuad(const Fixed48* wave) {
  const std::uint32_t raised =
      static_cast<std::uint32_t>(static_cast<std::int32_t>(HighWord(*wave)) * 31) + kBandRaise;
  if (__builtin_expect((raised & 0xFFE0) == 0, 0)) return BandQuadOfWave(wave);
  return Quad(static_cast<std::uint8_t>(raised >> 16));
}

void MakeQuads(const Fixed48* band_wave, CodeQuads* quads) {
  quads->of_code[0] = 0;
  for (int b = 1; b <= kLastBandIndex; ++b) quads->of_code[b] = BandQuad(&band_wave[b]);
  std::memcpy(&quads->of_code[kLastBandIndex + 1], &kWaveQuads, sizeof kWaveQuads);
}

// Every cell of rows 1..99 takes its band index, once: what the waves paint over is put back.
void CodeField(std::uint8_t (*field)[kFieldRows]) {
  for (int h = 1; h <= kTerrainColumns; ++h)
    std::memcpy(&field[h][1], kBandIndices.of_cell[h - 1], kTerrainRows - 1);
}

// The block's rows of one column take their band colours, two cells' colours put together in AL
// and AH and stored as one word: GCC does not write to AH by itself.
void FillBlockColumn(const std::uint8_t* index, const CodeQuads* quads, std::uint8_t* cells) {
  asm volatile(
      ".set zorva_pair, 0\n\t"
      ".rept %c[pairs]\n\t"
      "movzbl zorva_pair(%[index]), %%ebx\n\t"
      "movb (%[quads],%%ebx,4), %%al\n\t"
      "movzbl zorva_pair+1(%[index]), %%ebx\n\t"
      "movb (%[quads],%%ebx,4), %%ah\n\t"
      "movw %%ax, zorva_pair(%[cells])\n\t"
      ".set zorva_pair, zorva_pair+2\n\t"
      ".endr"
      :
      : [index] "r"(index), [quads] "r"(quads), [cells] "r"(cells),
        [pairs] "i"((kTerrainRows - kBlockFirstRow + 1) / 2)
      : "eax", "ebx", "memory");
}

void FillColours(std::uint8_t (*field)[kFieldRows], const CodeQuads* quads) {
  for (int h = 1; h <= kTerrainColumns; ++h) {
    const std::uint8_t* index = kBandIndices.of_cell[h - 1];
    if (h >= kFirstBannerColumn && h <= kLastBannerColumn) {
      FillBlockColumn(&index[kBlockFirstRow - 1], quads, &field[h][kBlockFirstRow]);
    } else {
      field[h][kTerrainRows] = static_cast<std::uint8_t>(quads->of_code[index[kTerrainRows - 1]]);
    }
  }
}

// The wave colours in 32-bit words, as a term of the column less a term of the row: the column's
// term is kCodeBase less its raised high word, the row's its high word, both shifted left by
// kTermShift, so that the difference's top byte is the code of the sum of the high words less one.
// That is the code of the sum itself where its bits below the unit, which the carry from the low
// words may raise by one, are neither all ones nor all zeros; the bits 12..23 of the difference
// are then not all zeros.
constexpr int kTermShift = 24 - kWaveUnitHighBits;
constexpr std::uint32_t kCodeBase =
    (std::uint32_t{81 + kWaveCodeOffset + 1} << 24) + (std::uint32_t{1} << kTermShift) - 1;
constexpr std::uint32_t kNearUnit = 0x00FFF000;
static_assert(kNearUnit >> (kTermShift + 1) == (std::uint32_t{1} << kWaveUnitHighBits) / 2 - 1);

// The half unit that raises a column wave has no low word: it adds to the high word alone.
constexpr int kHalfUnitHighBit = kWaveUnitBits - 1 - 32;
static_assert(kHalfUnitHighBit >= 0);
constexpr std::uint32_t kColumnTermBase =
    kCodeBase - (std::uint32_t{1} << (kHalfUnitHighBit + kTermShift));

std::uint32_t ColumnTerm(Fixed48 column_wave) {
  return kColumnTermBase - (HighWord(column_wave) << kTermShift);
}

// Where the difference is near a unit, the sum itself decides, out of the way of the common path.
__attribute__((noinline)) std::uint8_t SumWaveCode(const Fixed48* column_wave,
                                                   const Fixed48* row_wave) {
  return static_cast<std::uint8_t>(FixedWaveColour(*column_wave + *row_wave) + kWaveCodeOffset);
}

__attribute__((noinline)) bool IsSumDeep(const Fixed48* column_wave, const Fixed48* row_wave) {
  return IsDeepFixed(*column_wave + *row_wave);
}

std::uint8_t WaveCode(std::uint32_t column_term, std::uint32_t row_term, const Fixed48* column_wave,
                      const Fixed48* row_wave) {
  const std::uint32_t difference = column_term - row_term;
  if (__builtin_expect((difference & kNearUnit) == 0, 0)) return SumWaveCode(column_wave, row_wave);
  return static_cast<std::uint8_t>(difference >> 24);
}

// A deep sum's colour is 97, its difference at least kDeepDifference; below it a sum is not deep.
// At it, a sum is deep but where the difference is near a unit, and the sum decides.
constexpr std::uint32_t kDeepDifference = std::uint32_t{97 + kWaveCodeOffset} << 24;
bool IsDeepCode(std::uint32_t column_term, std::uint32_t row_term, const Fixed48* column_wave,
                const Fixed48* row_wave) {
  const std::uint32_t difference = column_term - row_term;
  if (__builtin_expect((difference & kNearUnit) == 0, 0)) return IsSumDeep(column_wave, row_wave);
  return true;
}

// The difference reaches kDeepDifference where the row's term is at most the column's deepest row
// term; the terms are within 2^28 of 0 and of kCodeBase, so the comparison of signed words decides.
std::int32_t DeepestRowTerm(std::uint32_t column_term) {
  return static_cast<std::int32_t>(column_term - kDeepDifference);
}

// The mask's cells of a column lie in rows first..last (none where first > last). They are whole
// where every row between is set, as the ripple's are: those rows are then painted without a look
// at the mask, four to a step.
struct MaskRun {
  std::uint8_t first, last;
  bool whole;
};
struct MaskRuns {
  MaskRun of_column[kFieldColumns];
};
MaskRuns g_mask_runs;

void FindMaskRuns(const std::uint8_t (*mask)[kFieldRows]) {
  for (int h = 1; h <= kTerrainColumns; ++h) {
    int first = kLastWaveRow + 1, last = 0, count = 0;
    for (int j = 1; j <= kLastWaveRow; ++j) {
      if (mask[h][j] == 0) continue;
      if (first > j) first = j;
      last = j;
      ++count;
    }
    g_mask_runs.of_column[h] = {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(last),
                                count == last - first + 1};
  }
}

// A whole run is painted from its end back, entered by its length into one unrolled sequence of
// the rows, as many as a run can hold, with no step to count.
#define ZORVA_RUN_CELL(k)                                                                     \
  case (k):                                                                                   \
    end[-(k)] = WaveCode(column_term, row_terms_end[-(k)], column_wave, &row_wave_end[-(k)]); \
    [[fallthrough]];
#define ZORVA_RUN_CELLS4(k) \
  ZORVA_RUN_CELL(k) ZORVA_RUN_CELL(k - 1) ZORVA_RUN_CELL(k - 2) ZORVA_RUN_CELL(k - 3)
#define ZORVA_RUN_CELLS8(k) ZORVA_RUN_CELLS4(k) ZORVA_RUN_CELLS4(k - 4)
static_assert(kLastWaveRow == 65, "the sequence holds 65 rows");

void PaintRun(const MaskRun& run, const std::uint8_t* flags, std::uint32_t column_term,
              const std::uint32_t* row_terms, const Fixed48* column_wave, const Fixed48* row_wave,
              std::uint8_t* cells) {
  if (!run.whole) {
    for (int j = run.first; j <= run.last; ++j) {
      if (flags[j] != 0) cells[j] = WaveCode(column_term, row_terms[j], column_wave, &row_wave[j]);
    }
    return;
  }
  std::uint8_t* const end = &cells[run.last + 1];
  const std::uint32_t* const row_terms_end = &row_terms[run.last + 1];
  const Fixed48* const row_wave_end = &row_wave[run.last + 1];
  switch (run.last - run.first + 1) {
    ZORVA_RUN_CELL(65)
    ZORVA_RUN_CELLS8(64)
    ZORVA_RUN_CELLS8(56)
    ZORVA_RUN_CELLS8(48)
    ZORVA_RUN_CELLS8(40)
    ZORVA_RUN_CELLS8(32)
    ZORVA_RUN_CELLS8(24)
    ZORVA_RUN_CELLS8(16)
    ZORVA_RUN_CELLS8(8)
    default:
      break;
  }
}
#undef ZORVA_RUN_CELLS8
#undef ZORVA_RUN_CELLS4
#undef ZORVA_RUN_CELL

// As PaintWavesFixed: the mask's cells, and the deep cells the mask leaves out, which the next
// frame puts back. Those lie only in the columns and rows whose terms can reach the deep sums: the
// columns whose deepest row term the lowest row term reaches, the rows whose term the deepest of
// those columns reaches.
void PaintCodedWaves(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                     const Fixed48* column_wave, const Fixed48* row_wave) {
  static bool painted_deep[kFieldColumns];
  std::uint32_t row_terms[kLastWaveRow + 1];
  std::int32_t lowest_row_term = INT32_MAX;
  for (int j = 1; j <= kLastWaveRow; ++j) {
    row_terms[j] = HighWord(row_wave[j]) << kTermShift;
    if (static_cast<std::int32_t>(row_terms[j]) < lowest_row_term)
      lowest_row_term = static_cast<std::int32_t>(row_terms[j]);
  }
  std::uint8_t deep_columns[kTerrainColumns];
  int deep_column_count = 0;
  std::int32_t deepest_row_term = INT32_MIN;
  for (int h = 1; h <= kTerrainColumns; ++h) {
    if (painted_deep[h]) {
      std::memcpy(&field[h][1], kBandIndices.of_cell[h - 1], kLastWaveRow);
      painted_deep[h] = false;
    }
    const std::uint32_t column_term = ColumnTerm(column_wave[h]);
    const MaskRun& run = g_mask_runs.of_column[h];
    if (run.first <= run.last)
      PaintRun(run, mask[h], column_term, row_terms, &column_wave[h], row_wave, field[h]);
    const std::int32_t deepest = DeepestRowTerm(column_term);
    if (lowest_row_term <= deepest) {
      deep_columns[deep_column_count++] = static_cast<std::uint8_t>(h);
      if (deepest > deepest_row_term) deepest_row_term = deepest;
    }
  }
  if (deep_column_count == 0) return;
  std::uint8_t deep_rows[kLastWaveRow];
  int deep_row_count = 0;
  for (int j = 1; j <= kLastWaveRow; ++j) {
    if (static_cast<std::int32_t>(row_terms[j]) <= deepest_row_term)
      deep_rows[deep_row_count++] = static_cast<std::uint8_t>(j);
  }
  for (int c = 0; c < deep_column_count; ++c) {
    const int h = deep_columns[c];
    const std::uint32_t column_term = ColumnTerm(column_wave[h]);
    const std::int32_t deepest = DeepestRowTerm(column_term);
    for (int r = 0; r < deep_row_count; ++r) {
      const int j = deep_rows[r];
      if (static_cast<std::int32_t>(row_terms[j]) <= deepest && mask[h][j] == 0 &&
          IsDeepCode(column_term, row_terms[j], &column_wave[h], &row_wave[j])) {
        field[h][j] = WaveCode(column_term, row_terms[j], &column_wave[h], &row_wave[j]);
        painted_deep[h] = true;
      }
    }
  }
}

// A cell row spread straight into a far segment, through FS, unrolled whole: a loop's steps cost
// as much as a tenth of the stores. Each cell's colour as a word of four comes from the table by
// its code, or, in the banner's block, by a multiplication of its colour, which costs an
// instruction like any other; it is stored at the cell's first pixel, the next cell's word
// replacing its fourth byte; the last cell is stored byte by byte, the two pixels right of the
// picture left as they are. The row is then moved to the second pixel row by REP MOVSD, a
// repetition costing less than a store a cell. With kPicksInset the inset's cells are picked on
// the way into the row at other, and the second row lies right below the first; without, other
// is the second row.
// Kept out of line: the rows of a three share two copies.
template <bool kPicksInset, bool kBlock>
__attribute__((noinline)) void SpreadCodedRow(const std::uint8_t* cell, const CodeQuads* quads,
                                              std::uint16_t segment, std::uint32_t row,
                                              std::uint32_t other) {
  static_assert(kTerrainWidth % 4 == 2);
  asm volatile(
      "movw %[segment], %%fs\n\t"
      ".set zorva_cell, 0\n\t"
      ".rept %c[words]\n\t"
      ".if %c[block] && zorva_cell >= %c[first] && zorva_cell <= %c[last]\n\t"
      "movzbl zorva_cell*%c[stride](%[cell]), %%eax\n\t"
      "imull $0x01010101, %%eax, %%eax\n\t"
      ".else\n\t"
      "movzbl zorva_cell*%c[stride](%[cell]), %%ebx\n\t"
      "movl (%[quads],%%ebx,4), %%eax\n\t"
      ".endif\n\t"
      "movl %%eax, %%fs:zorva_cell*3(%[row])\n\t"
      ".if %c[picks] && (zorva_cell %% 2 == 0)\n\t"
      "movb %%al, zorva_cell/2(%[other])\n\t"
      ".endif\n\t"
      ".set zorva_cell, zorva_cell+1\n\t"
      ".endr\n\t"
      "movzbl zorva_cell*%c[stride](%[cell]), %%ebx\n\t"
      "movl (%[quads],%%ebx,4), %%eax\n\t"
      "movw %%ax, %%fs:zorva_cell*3(%[row])\n\t"
      "movb %%al, %%fs:zorva_cell*3+2(%[row])\n\t"
      ".if %c[picks]\n\t"
      "movb %%al, (zorva_cell+1)/2(%[other])\n\t"
      "leal %c[width](%[row]), %[other]\n\t"
      ".endif\n\t"
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "popw %%es\n\t"
      "movl $%c[dwords], %%ecx\n\t"
      "rep movsl %%fs:(%[row]), %%es:(%[other])\n\t"
      "movsw %%fs:(%[row]), %%es:(%[other])\n\t"
      "popw %%es"
      : [row] "+S"(row), [other] "+D"(other)
      : [cell] "r"(cell), [quads] "r"(quads), [segment] "rm"(segment),
        [words] "i"(kTerrainColumns - 1), [stride] "i"(kFieldRows), [width] "i"(kSurfaceWidth),
        [dwords] "i"(kTerrainWidth / 4), [picks] "i"(kPicksInset), [block] "i"(kBlock),
        [first] "i"(kFirstBannerColumn - 1), [last] "i"(kLastBannerColumn - 1)
      : "eax", "ebx", "ecx", "memory");
}

// Three cell rows from j, the middle one picking an inset row, so that no row asks which it is;
// the last cell row, 99, shows in one pixel row alone, moved onto itself.
template <bool kBlock>
void SpreadThree(const std::uint8_t (*field)[kFieldRows], int j, const CodeQuads& quads,
                 std::uint16_t segment, std::uint8_t* inset_row) {
  const auto row = static_cast<std::uint32_t>((2 * j + 1) * kSurfaceWidth);
  const std::uint32_t middle = row + 2 * kSurfaceWidth;
  const std::uint32_t last = row + 4 * kSurfaceWidth;
  const bool last_shows_twice = j + 2 < kTerrainRows - 1;
  SpreadCodedRow<false, kBlock>(&field[1][j], &quads, segment, row, row + kSurfaceWidth);
  SpreadCodedRow<true, kBlock>(
      &field[1][j + 1], &quads, segment, middle,
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(inset_row)));
  SpreadCodedRow<false, kBlock>(&field[1][j + 2], &quads, segment, last,
                                last_shows_twice ? last + kSurfaceWidth : last);
}

// One word of a pixel row's columns embossed, as EmbossBannerCells embosses them: kJ is the
// pixel's upper row, columns the column of the word's bit 0. In an asm statement, for the
// registers GCC spilled: about thirty instructions a set bit, where it made some fifty.
template <int kJ>
void EmbossWord(std::uint8_t (*columns)[kFieldRows], std::uint32_t bits) {
  if (bits == 0) return;
  const auto base = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(columns));
  asm volatile(
      "1:\n\t"
      "bsfl %[bits], %%ecx\n\t"
      "imull $%c[stride], %%ecx, %%esi\n\t"
      "addl %[base], %%esi\n\t"
      "movzbl %c[j](%%esi), %%eax\n\t"
      "movzbl %c[lifts](%%eax), %%eax\n\t"
      "movzbl %c[j]+1(%%esi), %%ebx\n\t"
      "movzbl %c[lifts](%%ebx), %%ecx\n\t"
      "movb %c[j]+2(%%esi), %%bh\n\t"
      "testl %%eax, %%eax\n\t"
      "jz 2f\n\t"
      "cmpl %%eax, %%ecx\n\t"
      "jne 2f\n\t"
      // Both cells lift by the same rows: the grey at t, its copy into t + 1 and t + 2.
      "leal %c[j](%%esi), %%edi\n\t"
      "subl %%eax, %%edi\n\t"
      "movzbl (%%edi), %%ecx\n\t"
      "movb %c[greys](%%ecx), %%cl\n\t"
      "movb %%cl, (%%edi)\n\t"
      "cmpb $100, 1(%%edi)\n\t"
      "jae 3f\n\t"
      "movb %%cl, 1(%%edi)\n\t"
      "3:\n\t"
      "movb 1(%%edi), %%cl\n\t"
      "movb %%bl, %c[j]+1(%%esi)\n\t"
      "cmpb $100, 2(%%edi)\n\t"
      "jae 5f\n\t"
      "movb %%cl, 2(%%edi)\n\t"
      "jmp 5f\n\t"
      // Else each cell's target in turn, the lower cell's colour given back between them.
      "2:\n\t"
      "leal %c[j](%%esi), %%edi\n\t"
      "subl %%eax, %%edi\n\t"
      "movzbl (%%edi), %%eax\n\t"
      "movb %c[greys](%%eax), %%al\n\t"
      "movb %%al, (%%edi)\n\t"
      "cmpb $100, 1(%%edi)\n\t"
      "jae 4f\n\t"
      "movb %%al, 1(%%edi)\n\t"
      "4:\n\t"
      "movb %%bl, %c[j]+1(%%esi)\n\t"
      "leal %c[j]+1(%%esi), %%edi\n\t"
      "subl %%ecx, %%edi\n\t"
      "movzbl (%%edi), %%eax\n\t"
      "movb %c[greys](%%eax), %%al\n\t"
      "movb %%al, (%%edi)\n\t"
      "cmpb $100, 1(%%edi)\n\t"
      "jae 5f\n\t"
      "movb %%al, 1(%%edi)\n\t"
      "5:\n\t"
      "movb %%bh, %c[j]+2(%%esi)\n\t"
      "leal -1(%[bits]), %%ecx\n\t"
      "andl %%ecx, %[bits]\n\t"
      "jnz 1b"
      : [bits] "+d"(bits)
      : [base] "m"(base), [j] "i"(kJ), [stride] "i"(kFieldRows), [lifts] "i"(kLifts.of_colour),
        [greys] "i"(kGreys.of_colour)
      : "eax", "ebx", "ecx", "esi", "edi", "cc", "memory");
}

template <int kRow>
void EmbossPixelRow(std::uint8_t (*field)[kFieldRows], std::uint64_t bits) {
  constexpr int kJ = kFirstBannerRow + 2 * kRow;
  static_assert(kJ + 2 <= kTerrainRows && kLastBannerColumn < kFirstBannerColumn + 64);
  EmbossWord<kJ>(&field[kFirstBannerColumn], static_cast<std::uint32_t>(bits));
  EmbossWord<kJ>(&field[kFirstBannerColumn + 32], static_cast<std::uint32_t>(bits >> 32));
}

template <int... kRows>
void EmbossPixelRows(std::uint8_t (*field)[kFieldRows], const std::uint64_t* columns,
                     std::integer_sequence<int, kRows...>) {
  (EmbossPixelRow<kRows>(field, columns[kRows]), ...);
}

}  // namespace

void EmbossCodedBlock(std::uint8_t (*field)[kFieldRows], const std::uint64_t* columns) {
  EmbossPixelRows(field, columns, std::make_integer_sequence<int, kBannerPixelRows - 1>{});
}

void PaintCodedField(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                     const Fixed48* band_wave, const Fixed48* column_wave, const Fixed48* row_wave,
                     CodeQuads* quads) {
  static bool coded = false;
  if (!coded) {
    CodeField(field);
    FindMaskRuns(mask);
    coded = true;
  }
  MakeQuads(band_wave, quads);
  FillColours(field, quads);
  PaintCodedWaves(field, mask, column_wave, row_wave);
}

void SpreadCodedField(const std::uint8_t (*field)[kFieldRows], const CodeQuads& quads,
                      std::uint16_t segment, std::uint8_t (*inset)[kInsetWidth]) {
  static_assert((kTerrainRows - 1) % 3 == 0 && kTerrainRows - 1 <= 3 * (kInsetHeight - 1));
  for (int j = 1; j < kBlockFirstRow; j += 3)
    SpreadThree<false>(field, j, quads, segment, inset[j / 3]);
  for (int j = kBlockFirstRow; j < kTerrainRows; j += 3)
    SpreadThree<true>(field, j, quads, segment, inset[j / 3]);
}

#endif
