#include "core/wave_tables.h"

#include <gtest/gtest.h>

#include "core/numerics.h"
#include "tests/golden.h"

namespace {

class WaveTablesOnPath : public ::testing::TestWithParam<NumericPath> {
 protected:
  void SetUp() override {
    if (GetParam() == NumericPath::kHardware && !kHasHardwareExtended) {
      GTEST_SKIP() << "no 80-bit extended type on this host";
    }
    BuildTablesOn(GetParam());
  }
};

TEST_P(WaveTablesOnPath, WavesEqualTheReferenceBitForBit) {
  REQUIRE_GOLDEN();
  const auto reference = golden::WaveTables();
  ASSERT_EQ(reference.size(), static_cast<size_t>(kWaveEntries));
  for (int p = 0; p < kWaveEntries; ++p) {
    EXPECT_EQ(ColumnWave[p], reference[p].column_wave) << "ColumnWave[" << p << "]";
    EXPECT_EQ(RowWave[p], reference[p].row_wave) << "RowWave[" << p << "]";
  }
}

TEST_P(WaveTablesOnPath, MaskEqualsTheReference) {
  REQUIRE_GOLDEN();
  const auto reference = golden::RippleMask();
  ASSERT_EQ(reference.size(), static_cast<size_t>(kFieldColumns));
  for (int q = 0; q < kFieldColumns; ++q) {
    ASSERT_EQ(reference[q].size(), static_cast<size_t>(kFieldRows));
    for (int r = 0; r < kFieldRows; ++r) {
      EXPECT_EQ(RippleMask[q][r], reference[q][r] - '0') << "RippleMask[" << q << "][" << r << "]";
    }
  }
}

// The working copies repeat the waves where the frame reads them; past the column wave's end
// they continue it, and beyond what is ever read they stay 0.
TEST_P(WaveTablesOnPath, WorkingCopies) {
  for (int k = 0; k < kWaveEntries; ++k) ASSERT_EQ(ColumnWaveWork[k], ColumnWave[k]) << k;
  for (int k = 0; k <= 352; ++k) ASSERT_EQ(RowWaveWork[k], RowWave[k]) << k;
  for (int k = 611; k < kWorkEntries; ++k) ASSERT_EQ(ColumnWaveWork[k], 0.0) << k;
  for (int k = 353; k < kWorkEntries; ++k) ASSERT_EQ(RowWaveWork[k], 0.0) << k;
  for (std::uint16_t k = 521; k <= 610; ++k) {
    ASSERT_EQ(ColumnWaveWork[k], TrigOfQuotient(Trig::kSine, k, 16, GetParam())) << k;
    ASSERT_GT(ColumnWaveWork[k], -1.0);
    ASSERT_LT(ColumnWaveWork[k], 1.0);
  }
}

TEST_P(WaveTablesOnPath, KnownEntries) {
  EXPECT_EQ(ColumnWave[0], 0.0);
  EXPECT_EQ(RowWave[0], 1.0);
  EXPECT_EQ(RippleMask[0][0], 0);
  EXPECT_EQ(RippleMask[65][31], 1);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, WaveTablesOnPath,
                         ::testing::Values(NumericPath::kHardware, NumericPath::kEmulation),
                         [](const auto& info) {
                           return info.param == NumericPath::kHardware ? "Hardware" : "Emulation";
                         });

// Forming p / 10 in double precision instead of extended moves these entries by one unit of
// the 40th bit, so they show that the quotient is taken in extended precision on both paths.
TEST(WaveQuotient, IsFormedInExtendedPrecision) {
  REQUIRE_GOLDEN();
  const auto reference = golden::WaveTables();
  for (std::uint16_t p : {267, 487, 489}) {
    EXPECT_EQ(TrigOfQuotient(Trig::kCosine, p, 10, NumericPath::kEmulation), reference[p].row_wave)
        << p;
  }
}

}  // namespace
