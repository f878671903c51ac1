#include "core/wave_colour_table.h"

#if !ZORVA_FIXED_POINT_ONLY

#include <cstring>

#include "core/cell_kernels.h"
#include "core/wave_tables.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "core/band_windows.h"
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include <array>

#include "core/fill_groups_simd128.h"
#endif

namespace {

constexpr int kLastScroll = 252;
constexpr int kColumns = kLastColumnWork + 1;  // x = 0..610
constexpr int kRowEntries = 320;               // y = 0..317 read
// The fill's look-up reads row 65's byte in a load of 32 from it, which runs past the entries:
// those bytes are 0, never built, and never taken.
constexpr int kRows = kRowEntries + 32;

constexpr std::uint8_t kDeepBit = 0x80;

// The entries the table was built from, and how many of them lie outside −2..2.
struct WaveColourTable {
  alignas(64) std::uint8_t decisions[kColumns][kRows];
  Real6 column_wave[kColumns];
  Real6 row_wave[kRowEntries];
  int unsafe_entries = 0;
  bool built = false;
};

WaveColourTable table;

// Within −2..2 (and not NaN) a sum of two lies within −4..4, its colour within 49..113.
bool Safe(Real6 wave) {
  return wave >= -2.0 && wave <= 2.0;
}

// An entry outside −2..2 leaves the table unused until it changes back, which rebuilds every byte
// it took part in; those bytes are not decided meanwhile, as a NaN or a huge sum cannot be rounded.
std::uint8_t Decide(Real6 column_wave, Real6 row_wave) {
  if (!Safe(column_wave) || !Safe(row_wave)) return 0;
  const Real6 sum = column_wave + row_wave;
  return static_cast<std::uint8_t>(WaveColour(sum) | (IsDeep(sum) ? kDeepBit : 0));
}

void BuildColumn(int x) {
  for (int y = 0; y < kRowEntries; ++y)
    table.decisions[x][y] = Decide(table.column_wave[x], table.row_wave[y]);
}

void BuildRow(int y) {
  for (int x = 0; x < kColumns; ++x)
    table.decisions[x][y] = Decide(table.column_wave[x], table.row_wave[y]);
}

// Entry k of a source takes wave's, counting what leaves or joins the unsafe ones; true where it
// changed. Compared as bytes, so that a NaN or a −0.0 counts as changed too.
bool Take(Real6& entry, Real6 wave) {
  if (std::memcmp(&entry, &wave, sizeof wave) == 0) return false;
  table.unsafe_entries += static_cast<int>(!Safe(wave)) - static_cast<int>(!Safe(entry));
  entry = wave;
  return true;
}

void BuildAll(const Real6* column_wave, const Real6* row_wave) {
  for (int x = 0; x < kColumns; ++x) {
    table.column_wave[x] = column_wave[x];
    table.unsafe_entries += !Safe(column_wave[x]);
  }
  for (int y = 0; y < kRowEntries; ++y) {
    table.row_wave[y] = row_wave[y];
    table.unsafe_entries += !Safe(row_wave[y]);
  }
  for (int x = 0; x < kColumns; ++x) BuildColumn(x);
  table.built = true;
}

// Brings the entries of columns 1..106 and rows 1..65 at this scroll up to date: a changed column
// entry rebuilds its column of the table, a changed row entry its row.
void Refresh(const Real6* column_wave, const Real6* row_wave, int scroll) {
  const int x0 = 2 * scroll + 1;
  const int y0 = scroll + 1;
  if (std::memcmp(&table.column_wave[x0], &column_wave[x0], kTerrainColumns * sizeof(Real6)) != 0) {
    for (int x = x0; x < x0 + kTerrainColumns; ++x) {
      if (Take(table.column_wave[x], column_wave[x])) BuildColumn(x);
    }
  }
  if (std::memcmp(&table.row_wave[y0], &row_wave[y0], kLastWaveRow * sizeof(Real6)) != 0) {
    for (int y = y0; y < y0 + kLastWaveRow; ++y) {
      if (Take(table.row_wave[y], row_wave[y])) BuildRow(y);
    }
  }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) __m256i Load(const std::uint8_t* bytes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

// Each column's band colours (band_windows.h) are painted over in the registers they come in, rows
// 1..32 and 33..64 whole and, in the group from 65, row 65 alone, and stored once: the field is
// neither stored twice nor read back. A cell takes its wave colour where the mask has a flag or
// the table's deep bit is set.
__attribute__((target("avx2"))) void FillAndLookUpAvx2(std::uint8_t (*field)[kFieldRows],
                                                       const std::uint8_t (*mask)[kFieldRows],
                                                       const std::uint8_t* band, int scroll) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i colour_bits = _mm256_set1_epi8(0x7F);
  const __m256i row_65_alone = _mm256_setr_epi8(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (int h = 1; h <= kTerrainColumns; ++h) {
    const std::uint8_t* decisions = &table.decisions[h + 2 * scroll][scroll];
    __m256i colours[kBandWindowGroups];
    BandColumnAvx2(band, h, colours);
    for (int g = 0; g < 3; ++g) {
      const int first = kBandWindowFirsts[g];
      const __m256i decided = Load(decisions + first);
      __m256i take = _mm256_or_si256(
          decided,
          _mm256_xor_si256(_mm256_cmpeq_epi8(Load(mask[h] + first), zero), _mm256_set1_epi8(-1)));
      if (g == 2) take = _mm256_and_si256(take, row_65_alone);
      colours[g] = _mm256_blendv_epi8(colours[g], _mm256_and_si256(decided, colour_bits), take);
    }
    StoreBandColumnAvx2(field[h], colours);
  }
}
static_assert(kBandWindowFirsts[2] == kLastWaveRow, "row 65 is not the first of its group");

bool HasFillAndLookUp() {
  return __builtin_cpu_supports("avx2");
}

void FillAndLookUp(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                   const std::uint8_t* band, int scroll) {
  FillAndLookUpAvx2(field, mask, band, scroll);
}
#elif defined(__wasm_simd128__)
// Each column's band colours (fill_groups_simd128.h) are painted over as they come, rows 1..64
// whole and, in the group from 65, row 65 alone, and stored once: the field is neither stored
// twice nor read back. A byte is deep where it is below −1 as a signed byte: a wave colour lies
// within 49..113, so a deep byte within −79..−15. The compiler makes a comparison with 0 a shift,
// which V8 makes five instructions; this one stays one.
template <bool kNarrow>
void FillAndLookUpColumn(std::uint8_t* column, const std::uint8_t* mask,
                         const std::uint8_t* decisions,
                         const std::array<FillGroup, kFillGroupCount>& groups,
                         const std::uint8_t* band) {
  const v128_t zero = wasm_i8x16_splat(0);
  const v128_t deep_below = wasm_i8x16_splat(-1);
  const v128_t row_65_alone = wasm_i8x16_const(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (int g = 0; g < kFillGroupCount; ++g) {
    const int first = kFillFirstRows[g];
    v128_t colours = BandGroupSimd128<kNarrow>(groups[g], band);
    if (first <= kLastWaveRow) {
      const v128_t decided = wasm_v128_load(decisions + first);
      v128_t take = wasm_v128_or(wasm_i8x16_lt(decided, deep_below),
                                 wasm_i8x16_ne(wasm_v128_load(mask + first), zero));
      if (first == kLastWaveRow) take = wasm_v128_and(take, row_65_alone);
      colours = wasm_v128_bitselect(wasm_v128_and(decided, wasm_i8x16_splat(0x7F)), colours, take);
    }
    wasm_v128_store(column + first, colours);
  }
}
static_assert(kFillFirstRows[4] == kLastWaveRow && kFillFirstRows[3] + 16 == kLastWaveRow,
              "row 65 is not the first of its group");

bool HasFillAndLookUp() {
  return true;
}

void FillAndLookUp(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                   const std::uint8_t* band, int scroll) {
  for (int h = 1; h <= kTerrainColumns; ++h) {
    const std::uint8_t* decisions = &table.decisions[h + 2 * scroll][scroll];
    if (h <= kNarrowFillColumns)
      FillAndLookUpColumn<true>(field[h], mask[h], decisions, kFillGroups[h], band);
    else
      FillAndLookUpColumn<false>(field[h], mask[h], decisions, kFillGroups[h], band);
  }
}
#else
bool HasFillAndLookUp() {
  return false;
}

void FillAndLookUp(std::uint8_t (*)[kFieldRows], const std::uint8_t (*)[kFieldRows],
                   const std::uint8_t*, int) {}
#endif

}  // namespace

bool FillBandsAndPaintWavesFromTable(std::uint8_t (*field)[kFieldRows],
                                     const std::uint8_t (*mask)[kFieldRows],
                                     const std::uint8_t* band, const Real6* column_wave,
                                     const Real6* row_wave, int scroll) {
  if (scroll < 0 || scroll > kLastScroll || !HasFillAndLookUp()) return false;
  if (!table.built) BuildAll(column_wave, row_wave);
  Refresh(column_wave, row_wave, scroll);
  if (table.unsafe_entries != 0) return false;
  FillAndLookUp(field, mask, band, scroll);
  return true;
}

#endif
