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
  static Field Plain(int scroll) {
    Field field = Start();
    kPlainCellKernels.paint_waves(Cells(field), RippleMask, ColumnWaveWork + 2 * scroll,
                                  RowWaveWork + scroll);
    return field;
  }
  // The table's field at scroll, or an empty one where it declines.
  static Field LookedUp(int scroll) {
    Field field = Start();
    if (!PaintWavesFromTable(Cells(field), RippleMask, ColumnWaveWork, RowWaveWork, scroll))
      return {};
    return field;
  }

  // The same after the band fill, of distinct colours, by the plain form and by the fused one; the
  // fused one's field is empty where it declines, and then it must have left the field alone.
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

// x86-64 and WebAssembly fill and paint in one pass; elsewhere the fused form declines every
// frame.
TEST_F(WaveColourTableTest, FillsAndPaintsAsThePlainFormsAtEveryScroll) {
#if !defined(__x86_64__) && !defined(__wasm_simd128__)
  GTEST_SKIP() << "no fused fill in this build";
#endif
  for (int scroll = 0; scroll <= 252; ++scroll)
    ASSERT_EQ(FilledAndLookedUp(scroll), FilledPlain(scroll)) << scroll;
}

TEST_F(WaveColourTableTest, PaintsAsThePlainFormAtEveryScroll) {
  for (int scroll = 0; scroll <= 252; ++scroll)
    ASSERT_EQ(LookedUp(scroll), Plain(scroll)) << scroll;
}

TEST_F(WaveColourTableTest, FollowsTheWavesWhenTheyChange) {
  constexpr int kScroll = 10;
  ASSERT_EQ(LookedUp(kScroll), Plain(kScroll));
  // Deep sums where they were not, in a column and in a row, then waves of the other path.
  ColumnWaveWork[2 * kScroll + 5] = -1.9;
  RowWaveWork[kScroll + 7] = -1.8;
  EXPECT_EQ(LookedUp(kScroll), Plain(kScroll));
  // A later scroll reads the changed entries at other cells.
  EXPECT_EQ(LookedUp(kScroll + 1), Plain(kScroll + 1));
  ColumnWaveWork[2 * kScroll + 5] = 0.25;
  EXPECT_EQ(LookedUp(kScroll), Plain(kScroll));
  if (kHasHardwareExtended) {
    BuildTablesOn(NumericPath::kHardware);
    EXPECT_EQ(LookedUp(kScroll), Plain(kScroll));
  }
}

TEST_F(WaveColourTableTest, DeclinesWavesWhoseColoursNeedEveryBit) {
  constexpr int kScroll = 3;
  const Real6 kept = RowWaveWork[kScroll + 4];
  for (const Real6 wave : {3.0, -2.5, std::nan("")}) {
    RowWaveWork[kScroll + 4] = wave;
    EXPECT_TRUE(LookedUp(kScroll).empty()) << wave;
    EXPECT_TRUE(FilledAndLookedUp(kScroll).empty()) << wave;
  }
  RowWaveWork[kScroll + 4] = kept;
  EXPECT_EQ(LookedUp(kScroll), Plain(kScroll));
}

TEST_F(WaveColourTableTest, DeclinesScrollsBeyondItsEntries) {
  EXPECT_TRUE(LookedUp(-1).empty());
  EXPECT_TRUE(LookedUp(253).empty());
  EXPECT_TRUE(FilledAndLookedUp(253).empty());
  EXPECT_EQ(LookedUp(252), Plain(252));
}

}  // namespace
