// The one conversion of a DAC level to an 8-bit colour component that every host uses.
#include "platform/dac_colour.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// round(level × 255 / 63) for every level: 0 is black, 63 full intensity, and the step is 4
// except where the rounding makes it 5 (10 to 11, 31 to 32, 52 to 53).
constexpr std::uint8_t kEightBitLevels[64] = {
    0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  45,  49,  53,  57,  61,
    65,  69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125,
    130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174, 178, 182, 186, 190,
    194, 198, 202, 206, 210, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255};

TEST(DacLevelTo8Bit, EveryLevelRoundsToTheNearest) {
  for (int level = 0; level < 64; ++level) {
    EXPECT_EQ(DacLevelTo8Bit(static_cast<std::uint8_t>(level)), kEightBitLevels[level])
        << "level " << level;
  }
}

// The DAC keeps six bits, so the two above them never change the colour.
TEST(DacLevelTo8Bit, BitsAboveTheSixthAreIgnored) {
  for (int level = 0; level < 64; ++level) {
    for (int high : {0x40, 0x80, 0xC0}) {
      EXPECT_EQ(DacLevelTo8Bit(static_cast<std::uint8_t>(level | high)), kEightBitLevels[level])
          << "byte " << (level | high);
    }
  }
}

}  // namespace
