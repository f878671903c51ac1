// The frame as true-colour pixels and as a colour map: each palette index through the DAC entry
// it names, each 6-bit level as 8 bits.
#include "picture/frame_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "picture/colour_map.h"
#include "platform/vga.h"

namespace {

TEST(DacColours, SixBitLevelsBecomeOpaqueEightBitColours) {
  const struct {
    pc::emulated::Rgb level;
    std::uint32_t colour;
  } kCases[] = {
      {{0, 0, 0}, 0xFF000000},   {{63, 63, 63}, 0xFFFFFFFF}, {{63, 0, 0}, 0xFFFF0000},
      {{0, 63, 0}, 0xFF00FF00},  {{0, 0, 63}, 0xFF0000FF},   {{1, 2, 3}, 0xFF04080C},
      {{32, 31, 0}, 0xFF827D00}, {{10, 11, 53}, 0xFF282DD7},
  };
  pc::emulated::Rgb dac[256] = {};
  for (int i = 0; i < 8; ++i) dac[i * 36] = kCases[i].level;
  std::uint32_t colours[256];
  DacColours(dac, colours);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(colours[i * 36], kCases[i].colour) << "entry " << i * 36;
  EXPECT_EQ(colours[1], 0xFF000000u);
}

TEST(FramePixels, EachIndexTakesItsEntrysColour) {
  std::vector<std::uint8_t> indices(kScreenPixels);
  for (int i = 0; i < kScreenPixels; ++i) indices[i] = static_cast<std::uint8_t>(i * 7);
  std::uint32_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 65793);
  std::vector<std::uint32_t> pixels(kScreenPixels + 1, 0x12345678);
  FramePixels(indices.data(), colours, pixels.data());
  for (int i = 0; i < kScreenPixels; ++i) {
    ASSERT_EQ(pixels[i], colours[indices[i]]) << "pixel " << i;
  }
  EXPECT_EQ(pixels[kScreenPixels], 0x12345678u) << "written past the frame";
}

TEST(ColourMapOf, EachEntryAsItsColoursRedGreenBlue) {
  // Every entry different in each of its levels, so that a level taken from the wrong entry or
  // the wrong channel shows.
  pc::emulated::Rgb dac[256];
  for (int i = 0; i < 256; ++i) {
    dac[i] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i * 5 + 1) % 64),
              static_cast<std::uint8_t>((i * 11 + 7) % 64)};
  }
  std::uint32_t colours[256];
  DacColours(dac, colours);
  std::uint8_t colour_map[kColourMapBytes + 1];
  colour_map[kColourMapBytes] = 0x5A;
  ColourMapOf(dac, colour_map);
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* entry = colour_map + 3 * i;
    const std::uint32_t packed = std::uint32_t{entry[0]} << 16 | entry[1] << 8 | entry[2];
    EXPECT_EQ(0xFF000000u | packed, colours[i]) << "entry " << i;
  }
  EXPECT_EQ(colour_map[kColourMapBytes], 0x5A) << "written past the map";
}

}  // namespace
