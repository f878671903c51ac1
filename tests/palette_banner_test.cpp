#include <gtest/gtest.h>

#include <cstring>

#include "core/banner.h"
#include "core/palette.h"
#include "hosts/headless/headless_pc.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/rom_font.h"
#include "platform/pc.h"

namespace {

using pc::emulated::Rgb;

bool operator==(const Rgb& a, const Rgb& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Counts what reaches the DAC ports, on top of the emulated DAC.
class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::SetVideoMode(pc::kGraphicsMode13h);
    std::memcpy(defaults_, pc::emulated::machine().dac, sizeof defaults_);
  }
  Rgb defaults_[256];
};

TEST_F(PaletteTest, ProgramsTheRampsAndLeavesTheRest) {
  SetupPalette();
  const Rgb* dac = pc::emulated::machine().dac;
  const std::pair<int, Rgb> entries[] = {
      {1, {0, 0, 63}},    {32, {0, 0, 32}},    {33, {33, 0, 0}}, {63, {63, 0, 0}},
      {65, {0, 0, 0}},    {66, {0, 2, 0}},     {96, {0, 62, 0}}, {97, {45, 63, 49}},
      {98, {32, 32, 32}}, {129, {63, 63, 63}}, {16, {0, 0, 48}}, {110, {44, 44, 44}}};
  for (const auto& [index, colour] : entries) EXPECT_TRUE(dac[index] == colour) << index;
  EXPECT_TRUE(dac[0] == defaults_[0]);
  EXPECT_TRUE(dac[0] == (Rgb{0, 0, 0}));
  for (int i = 130; i < 256; ++i) EXPECT_TRUE(dac[i] == defaults_[i]) << i;
  EXPECT_LE(dac[64].red, 63);
}

TEST(DefaultPalette, IsTheVgaPowerOnPalette) {
  Rgb dac[256];
  pc::emulated::LoadDefaultPalette(dac);
  const std::pair<int, Rgb> entries[] = {{0, {0, 0, 0}},     {1, {0, 0, 42}},   {6, {42, 21, 0}},
                                         {15, {63, 63, 63}}, {16, {0, 0, 0}},   {31, {63, 63, 63}},
                                         {32, {0, 0, 63}},   {40, {63, 0, 0}},  {56, {31, 31, 63}},
                                         {104, {0, 0, 28}},  {176, {0, 0, 16}}, {247, {11, 12, 16}},
                                         {248, {0, 0, 0}},   {255, {0, 0, 0}}};
  for (const auto& [index, colour] : entries) EXPECT_TRUE(dac[index] == colour) << index;
}

TEST(TestBit, TestsBitsOfTheByteOnly) {
  EXPECT_TRUE(TestBit(128, 7));
  EXPECT_TRUE(TestBit(1, 0));
  EXPECT_FALSE(TestBit(127, 7));
  for (int v = 0; v < 256; ++v) {
    for (std::uint8_t n = 8; n < 16; ++n) ASSERT_FALSE(TestBit(static_cast<std::uint8_t>(v), n));
  }
}

class BannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::emulated::PowerOn({}, host_);
    std::memset(BannerBits, 0, sizeof BannerBits);
    std::memset(FontGlyphs, 0, sizeof FontGlyphs);
  }
  void TearDown() override { std::memset(BannerBits, 0, sizeof BannerBits); }
  pc::headless::HeadlessPc host_;
  static int CountSet() {
    int count = 0;
    for (const auto& plane : BannerBits)
      for (const auto& column : plane)
        for (std::uint8_t flag : column) count += flag;
    return count;
  }
};

TEST_F(BannerTest, LoadRomFontCopiesTheBiosFont) {
  LoadRomFont(FontGlyphs);
  EXPECT_EQ(0, std::memcmp(FontGlyphs, pc::emulated::kRomFont8x8.data(), 1024));
}

// Flag [c][b][r] is glyph column 7 − b, row r − 1 of character c; column 7 and row 7 are dropped.
TEST_F(BannerTest, FlagsFollowTheGlyphs) {
  FontGlyphs[8 * 'A' + 0] = 0x81;  // columns 0 and 7 of row 0
  FontGlyphs[8 * 'A' + 6] = 0x02;  // column 6 of row 6
  FontGlyphs[8 * 'A' + 7] = 0xFF;  // row 7
  FontGlyphs[8 * 'B' + 3] = 0x10;  // column 3 of row 3
  BuildBannerBits("AB");
  EXPECT_EQ(BannerBits[1][7][1], 1);
  EXPECT_EQ(BannerBits[1][1][7], 1);
  EXPECT_EQ(BannerBits[2][4][4], 1);
  EXPECT_EQ(CountSet(), 3);
}

TEST_F(BannerTest, EmptyTextAndBlankGlyphsSetNothing) {
  FontGlyphs[8 * 'x' + 7] = 0xFF;
  for (int row = 0; row < 8; ++row) FontGlyphs[8 * 'x' + row] |= 0x01;
  for (const char* text : {"", "   ", "x", " x x "}) {
    BuildBannerBits(text);
    EXPECT_EQ(CountSet(), 0) << '"' << text << '"';
  }
}

TEST_F(BannerTest, DemoBannerStaysInsideItsPlanes) {
  LoadRomFont(FontGlyphs);
  BuildBannerBits(BannerText);
  EXPECT_GT(CountSet(), 5 * 10);
  for (int c = 0; c < 7; ++c) {
    for (int b = 0; b < 9; ++b) {
      for (int r = 0; r < 9; ++r) {
        if (c == 0 || c == 6 || b == 0 || b == 8 || r == 0 || r == 8) {
          ASSERT_EQ(BannerBits[c][b][r], 0) << c << "," << b << "," << r;
        }
      }
    }
  }
}

}  // namespace
