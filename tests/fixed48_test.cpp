#include "runtime/fixed48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/fixed_frame.h"
#include "core/numerics.h"
#include "core/wave_tables.h"

namespace {

// The fixed-point value of a double that is a multiple of 2^-48.
Fixed48 FromDouble(double value) {
  return static_cast<Fixed48>(std::ldexp(value, kFixedFractionBits));
}

// x / 2^48 rounded to nearest, halves to even, in long double, whose significand of 64 bits or
// more holds every value here exactly; the default rounding mode rounds so.
long double ExactRound(Fixed48 x) {
  return std::nearbyint(std::ldexp(static_cast<long double>(x), -kFixedFractionBits));
}

// Around every half and whole of −40..40, one unit of 2^-48 either side and on it.
TEST(RoundFixed48, RoundsToNearestWithHalvesToEven) {
  for (int halves = -80; halves <= 80; ++halves) {
    for (const Fixed48 offset : {Fixed48{-1}, Fixed48{0}, Fixed48{1}}) {
      const Fixed48 x = halves * (kFixedOne / 2) + offset;
      ASSERT_EQ(RoundFixed48(x), ExactRound(x)) << halves << " halves, " << offset;
    }
  }
  EXPECT_EQ(RoundFixed48(kFixedOne / 2), 0);
  EXPECT_EQ(RoundFixed48(3 * kFixedOne / 2), 2);
  EXPECT_EQ(RoundFixed48(-kFixedOne / 2), 0);
  EXPECT_EQ(RoundFixed48(-3 * kFixedOne / 2), -2);
}

// The fixed-point values that a build without doubles evaluates are exactly the double tables'
// values, on both numeric paths; the tables here hold those values, as a DOS build's do.
TEST(FixedTables, HoldTheDoubleTablesExactly) {
  for (const NumericPath path : {NumericPath::kEmulation, NumericPath::kHardware}) {
    if (path == NumericPath::kHardware && !kHasHardwareExtended) continue;
    BuildTablesOn(path);
    struct Wave {
      const char* name;
      Trig function;
      std::uint16_t divisor, last;
      const Real6* doubles;
      const Fixed48* fixed;
    };
    for (const Wave& w :
         {Wave{"column", Trig::kSine, 16, kLastColumnWork, ColumnWaveWork, ColumnWaveFixed},
          Wave{"row", Trig::kCosine, 10, kLastRowWork, RowWave, RowWaveFixed}}) {
      for (std::uint16_t k = 0; k <= w.last; ++k) {
        const Fixed48 evaluated = FixedTrigOfQuotient(w.function, k, w.divisor, path);
        ASSERT_EQ(evaluated, FromDouble(w.doubles[k])) << w.name << " wave " << k;
        ASSERT_EQ(std::ldexp(static_cast<double>(evaluated), -kFixedFractionBits), w.doubles[k])
            << w.name << " wave " << k << " is not a multiple of 2^-48";
        ASSERT_EQ(w.fixed[k], evaluated) << w.name << " wave " << k;
      }
    }
  }
}

// A value below 2^-9 keeps its bits only down to 2^-48; from 2^-9 on it is exact.
TEST(StoreFixed48, IsExactFromTwoToTheMinusNineOn) {
  const std::uint64_t top = std::uint64_t{1} << 63;
  EXPECT_EQ(StoreFixed48(Extended{false, -9, top}), Fixed48{1} << 39);
  EXPECT_EQ(StoreFixed48(Extended{true, -9, top | (std::uint64_t{1} << 24)}),
            -((Fixed48{1} << 39) + 1));
  EXPECT_EQ(StoreFixed48(Extended{false, 0, ~std::uint64_t{0}}), kFixedOne * 2);  // the carry
  EXPECT_EQ(StoreFixed48(Extended{true, 0, 0}), 0);
}

// The colour decisions at and around their boundaries, against exact arithmetic: the wave
// colour's halves and the deep boundary lie on sixteenths, and the band colour's halves nearest
// to the 62nds.
TEST(FixedColours, DecideAsExactArithmeticDoes) {
  for (int k = -124; k <= 124; ++k) {
    for (const Fixed48 offset : {Fixed48{-1}, Fixed48{0}, Fixed48{1}}) {
      for (const Fixed48 s : {k * kFixedOne / 62 + offset, k * kFixedOne / 16 + offset}) {
        if (s > 2 * kFixedOne || s < -2 * kFixedOne) continue;
        const long double value = std::ldexp(static_cast<long double>(s), -kFixedFractionBits);
        ASSERT_EQ(IsDeepFixed(s), value * 16 < -31) << value;
        ASSERT_EQ(FixedWaveColour(s),
                  static_cast<std::uint8_t>(static_cast<int>(81 - ExactRound(s * 8)) & 0xFF))
            << value;
        ASSERT_EQ(FixedBandColour(s),
                  static_cast<std::uint8_t>(static_cast<int>(ExactRound(s * 31) + 32) & 0xFF))
            << value;
      }
    }
  }
}

// The decisions in 32-bit words give those of the whole sum, however its terms split it between
// the words: the carry from the low words varies with the row wave's low word, and the sums lie
// on and beside the halves of the wave colour and the deep boundary.
TEST(FixedColours, DecideAlikeInThirtyTwoBitWords) {
  const Fixed48 row_waves[] = {0,
                               -kFixedOne / 2,
                               kFixedOne / 3,
                               (Fixed48{1} << 32) - 1,
                               -((Fixed48{1} << 32) - 1),
                               Fixed48{0x7FFFFFFF},
                               -kFixedOne + 0xFFFFFFFF,
                               kFixedOne - 1};
  for (int k = -40; k <= 40; ++k) {
    for (const Fixed48 offset : {Fixed48{-1}, Fixed48{0}, Fixed48{1}}) {
      const Fixed48 sum = k * kFixedOne / 16 + offset;
      for (const Fixed48 row : row_waves) {
        const RaisedSum column = RaiseColumn(sum - row);
        const RaisedSum raised = AddRowWave(column, row);
        const long double value = std::ldexp(static_cast<long double>(sum), -kFixedFractionBits);
        ASSERT_EQ(WaveColourRaised(raised), FixedWaveColour(sum)) << value << ", row " << row;
        ASSERT_EQ(WaveColourRaised(column, row), FixedWaveColour(sum)) << value << ", row " << row;
        ASSERT_EQ(IsDeepRaised(raised), IsDeepFixed(sum)) << value << ", row " << row;
        ASSERT_EQ(IsDeepRaised(column, row), IsDeepFixed(sum)) << value << ", row " << row;
      }
    }
  }
}

}  // namespace
