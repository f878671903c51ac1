#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "core/banner.h"
#include "core/palette.h"
#include "hosts/headless/headless_pc.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/rom_font.h"
#include "platform/keyboard.h"
#include "platform/pc.h"

namespace {

using pc::emulated::Rgb;

bool operator==(const Rgb& a, const Rgb& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// One OUT to a port, as the program made it.
struct PortWrite {
  std::uint16_t port;
  std::uint8_t value;
};

// The headless PC that records every OUT reaching the ports, on top of what the emulated DAC
// keeps of it.
class PortRecorder : public pc::headless::HeadlessPc {
 public:
  void OnPortWrite(std::uint16_t port, std::uint8_t value) override {
    writes.push_back({port, value});
  }
  std::vector<PortWrite> writes;
};

// The writes that program entries 1..129, ramp by ramp: for each entry its index to 3C8h, then
// red, green and blue to 3C9h. Entry 64 ends the red ramp at the top level, 63, since a 6-bit DAC
// register cannot hold the 64 that the ramp's rule gives it.
std::vector<PortWrite> ExpectedPaletteWrites() {
  struct Ramp {
    int first, last;
    Rgb start;
    int red_step, green_step, blue_step;
  };
  const Ramp ramps[] = {{1, 32, {0, 0, 63}, 0, 0, -1},   {33, 63, {33, 0, 0}, 1, 0, 0},
                        {64, 64, {63, 0, 0}, 0, 0, 0},   {65, 96, {0, 0, 0}, 0, 2, 0},
                        {97, 97, {45, 63, 49}, 0, 0, 0}, {98, 129, {32, 32, 32}, 1, 1, 1}};
  std::vector<PortWrite> writes;
  for (const Ramp& ramp : ramps) {
    for (int i = ramp.first; i <= ramp.last; ++i) {
      const int n = i - ramp.first;
      const int levels[] = {ramp.start.red + n * ramp.red_step,
                            ramp.start.green + n * ramp.green_step,
                            ramp.start.blue + n * ramp.blue_step};
      writes.push_back({pc::kDacWriteIndexPort, static_cast<std::uint8_t>(i)});
      for (int level : levels)
        writes.push_back({pc::kDacDataPort, static_cast<std::uint8_t>(level)});
    }
  }
  return writes;
}

// Reports the first write that differs from the expected ones, or a missing or extra write.
void ExpectWrites(const std::vector<PortWrite>& actual, const std::vector<PortWrite>& expected) {
  for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    ASSERT_TRUE(actual[i].port == expected[i].port && actual[i].value == expected[i].value)
        << "write " << i << " (entry " << int{expected[i - i % 4].value} << "): " << std::hex
        << int{actual[i].value} << " to port " << actual[i].port << " instead of "
        << int{expected[i].value} << " to port " << expected[i].port;
  }
  ASSERT_EQ(actual.size(), expected.size()) << "writes in all";
}

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::emulated::PowerOn({}, host_);
    pc::SetVideoMode(pc::kGraphicsMode13h);
    std::memcpy(defaults_, pc::emulated::machine().dac, sizeof defaults_);
  }
  PortRecorder host_;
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
}

// What the DAC ports are sent, before the DAC drops any bit: each entry once, in ascending order,
// its index first, and every level within 6 bits.
TEST_F(PaletteTest, WritesEachEntryToTheDacPortsOnce) {
  SetupPalette();
  ExpectWrites(host_.writes, ExpectedPaletteWrites());
}

// The whole program sends the ports those writes and no others, even when it shows frames.
TEST(ProgramPalette, TheRunWritesThePaletteAndNothingElseToThePorts) {
  PortRecorder host;
  host.at_poll = [](std::uint32_t frame) {
    if (frame == 2) pc::emulated::KeyDown(kEscapeMakeCode, kEscapeCharacter);
  };
  ASSERT_EQ(host.RunDemo({}), 0);
  ExpectWrites(host.writes, ExpectedPaletteWrites());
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
