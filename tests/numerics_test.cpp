#include "core/numerics.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/soft_extended.h"
#include "runtime/real6.h"

namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

TEST(StoreReal6, KeepsFortyBitsAndRoundsHalvesAwayFromZero) {
  struct Case {
    Extended in;
    double expected;
  };
  const std::uint64_t unit = std::uint64_t{1} << 24;  // one unit of the 40th bit
  const std::uint64_t half = unit >> 1;
  const double ulp = 1.0 / (std::uint64_t{1} << 39);  // of a value in [1, 2)
  const Case cases[] = {
      {{false, 0, kTop}, 1.0},
      {{false, 0, kTop + half - 1}, 1.0},    // below half: dropped
      {{false, 0, kTop + half}, 1.0 + ulp},  // half: away from zero
      {{true, 0, kTop + half}, -(1.0 + ulp)},
      {{false, 0, kTop + unit + half}, 1.0 + 2 * ulp},  // odd or even alike
      {{false, 0, ~std::uint64_t{0}}, 2.0},             // carry raises the exponent
      {{false, -3, kTop}, 0.125},
      {{false, 0, 0}, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoreReal6(c.in), c.expected)
        << std::hex << c.in.significand << " exp " << c.in.exponent;
  }
}

TEST(RoundNearest, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, std::int32_t> cases[] = {
      {0.5, 0},   {1.5, 2},        {2.5, 2},       {-0.5, 0},        {-1.5, -2},
      {-2.5, -2}, {0.49999999, 0}, {0.5000001, 1}, {-0.5000001, -1}, {-31.0, -31},
      {15.5, 16}, {-15.5, -16},    {7.25, 7}};
  for (const auto& [x, expected] : cases) EXPECT_EQ(RoundNearest(x), expected) << x;
}

TEST(Variable87, OnlyItsFirstCharacterCounts) {
  const std::pair<const char*, pc::Variable87> cases[] = {
      {nullptr, pc::Variable87::kUnset},       {"Y", pc::Variable87::kCoprocessor},
      {"yes", pc::Variable87::kCoprocessor},   {"N", pc::Variable87::kEmulation},
      {"", pc::Variable87::kEmulation},        {" y", pc::Variable87::kEmulation},
      {"\xff\x01", pc::Variable87::kEmulation}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(pc::ClassifyVariable87(value), expected) << (value == nullptr ? "(unset)" : value);
  }
}

// Y... takes the coprocessor whatever a probe would say; unset, the probe decides; any other
// value takes the emulation even where a coprocessor was found.
TEST(ChooseNumericPath, FollowsVariable87AndTheProbe) {
  const NumericPath hardware =
      kHasHardwareExtended ? NumericPath::kHardware : NumericPath::kEmulation;
  constexpr NumericPath kEmulation = NumericPath::kEmulation;
  struct Case {
    const char* value;
    NumericPath found, not_found;
  };
  const Case cases[] = {{nullptr, hardware, kEmulation}, {"Y", hardware, hardware},
                        {"yes", hardware, hardware},     {"N", kEmulation, kEmulation},
                        {"", kEmulation, kEmulation},    {"1", kEmulation, kEmulation},
                        {" y", kEmulation, kEmulation},  {"\xff\x01", kEmulation, kEmulation}};
  for (const auto& [value, found, not_found] : cases) {
    const pc::Variable87 setting = pc::ClassifyVariable87(value);
    const char* shown = value == nullptr ? "(unset)" : value;
    EXPECT_EQ(ChooseNumericPath(setting, true), found) << shown << ", coprocessor found";
    EXPECT_EQ(ChooseNumericPath(setting, false), not_found) << shown << ", none found";
  }
}

// The soft quotient rounds to a 64-bit significand, to nearest with ties to even.
TEST(SoftExtended, QuotientRoundsToSixtyFourBits) {
  const Extended tenth = SoftQuotient(1, 10);  // 0.1 = 0xCCCC...CCCD × 2^-67
  EXPECT_EQ(tenth.exponent, -4);
  EXPECT_EQ(tenth.significand, 0xCCCCCCCCCCCCCCCDull);
  const Extended exact = SoftQuotient(3, 16);
  EXPECT_EQ(exact.exponent, -3);
  EXPECT_EQ(exact.significand, 0xC000000000000000ull);
  const Extended third = SoftQuotient(1, 3);  // 0xAAAA...AAAB × 2^-65
  EXPECT_EQ(third.significand, 0xAAAAAAAAAAAAAAABull);
}

// Across every quadrant the emulation agrees with the coprocessor to the last stored bit.
TEST(SoftExtended, SineAndCosineAgreeWithTheCoprocessor) {
  if (!kHasHardwareExtended) GTEST_SKIP() << "no 80-bit extended type on this host";
  for (std::uint16_t p = 0; p <= 2000; ++p) {
    for (std::uint16_t divisor : {10, 16, 7}) {
      for (Trig f : {Trig::kSine, Trig::kCosine}) {
        ASSERT_EQ(TrigOfQuotient(f, p, divisor, NumericPath::kEmulation),
                  TrigOfQuotient(f, p, divisor, NumericPath::kHardware))
            << (f == Trig::kSine ? "sin " : "cos ") << p << "/" << divisor;
      }
    }
  }
}

}  // namespace
