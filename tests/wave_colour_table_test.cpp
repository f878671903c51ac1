#include "core/wave_colour_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/cell_kernels.h"
#include "core/numerics.h"
#include "core/wave_tables.h"

namespace {

// The builds that look the wave colours up: x86-64 with AVX2 and WebAssembly with SIMD.
bool HasLookUp() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#elif defined(__wasm_simd128__)
  return true;
#else
  return false;
#endif
}

using Field = std::vector<std::uint8_t>;

class WaveColourTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasLookUp()) GTEST_SKIP() << "no look-up of the wave colours in this build";
    BuildTablesOn(NumericPath::kEmulation);
  }
  void TearDown() override { BuildTablesOn(NumericPath::kEmulation); }

  // A field of distinct-looking bytes, so that a cell painted or left alone wrongly shows.
  static Field Start() {
    Field field(sizeof(std::uint8_t[kFieldColumns][kFieldRows]));
    for (std::size_t i = 0; i < field.size(); ++i) field[i] = static_cast<std::uint8_t>(i * 37 + 5);
    return field;
  }
  static auto Cells(Field& field) {
    return reinterpret_cast<std::uint8_t(*)[kFieldRows]>(field.data());
  }
  // The band fill, of distinct colours, and the wave colours at scroll, by the plain forms and by
  // the table's one pass; the latter's field is empty where it declines, and then it must have
  // left the field alone.
  static std::vector<std::uint8_t> Band() {
    std::vector<std::uint8_t> band(kBandTableBytes);
    for (std::size_t b = 0; b < band.size(); ++b) band[b] = static_cast<std::uint8_t>(b * 7 + 3);
    return band;
  }
  static Field FilledPlain(int scroll) {
    Field field = Start();
    FillBandsPlain(Cells(field), Band().data());
    kPlainCellKernels.paint_waves(Cells(field), RippleMask, ColumnWaveWork + 2 * scroll,
                                  RowWaveWork + scroll);
    return field;
  }
  static Field FilledAndLookedUp(int scroll) {
    Field field = Start();
    if (!FillBandsAndPaintWavesFromTable(Cells(field), RippleMask, Band().data(), ColumnWaveWork,
                                         RowWaveWork, scroll)) {
      EXPECT_EQ(field, Start()) << scroll;
      return {};
    }
    return field;
  }
};

TEST_F(WaveColourTableTest, FillsAndPaintsAsThePlainFormsAtEveryScroll) {
  for (int scroll = 0; scroll <= 252; ++scroll)
    ASSERT_EQ(FilledAndLookedUp(scroll), FilledPlain(scroll)) << scroll;
}

TEST_F(WaveColourTableTest, FollowsTheWavesWhenTheyChange) {
  constexpr int kScroll = 10;
  ASSERT_EQ(FilledAndLookedUp(kScroll), FilledPlain(kScroll));
  // Deep sums where they were not, in a column and in a row, then waves of the other path.
  ColumnWaveWork[2 * kScroll + 5] = -1.9;
  RowWaveWork[kScroll + 7] = -1.8;
  EXPECT_EQ(FilledAndLookedUp(kScroll), FilledPlain(kScroll));
  // A later scroll reads the changed entries at other cells.
  EXPECT_EQ(FilledAndLookedUp(kScroll + 1), FilledPlain(kScroll + 1));
  ColumnWaveWork[2 * kScroll + 5] = 0.25;
  EXPECT_EQ(FilledAndLookedUp(kScroll), FilledPlain(kScroll));
  if (kHasHardwareExtended) {
    BuildTablesOn(NumericPath::kHardware);
    EXPECT_EQ(FilledAndLookedUp(kScroll), FilledPlain(kScroll));
  }
}

TEST_F(WaveColourTableTest, DeclinesWavesWhoseColoursNeedEveryBit) {
  constexpr int kScroll = 3;
  const Real6 kept = RowWaveWork[kScroll + 4];
  for (const Real6 wave : {3.0, -2.5, std::nan("")}) {
    RowWaveWork[kScroll + 4] = wave;
    EXPECT_TRUE(FilledAndLookedUp(kScroll).empty()) << wave;
  }
  RowWaveWork[kScroll + 4] = kept;
  EXPECT_EQ(FilledAndLookedUp(kScroll), FilledPlain(kScroll));
}

TEST_F(WaveColourTableTest, DeclinesScrollsBeyondItsEntries) {
  EXPECT_TRUE(FilledAndLookedUp(-1).empty());
  EXPECT_TRUE(FilledAndLookedUp(253).empty());
  EXPECT_EQ(FilledAndLookedUp(252), FilledPlain(252));
}

}  // namespace
