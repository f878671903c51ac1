#include "hosts/web/canvas_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using pc::emulated::Rgb;
using pc::web::kCanvasPixelBytes;

std::uint8_t Expected8Bit(int level) {
  return static_cast<std::uint8_t>(std::lround(level * 255.0 / 63.0));
}

// Every index in many places, each DAC entry with its own three levels, all 64 levels used.
TEST(CanvasPixels, EachPixelIsItsDacEntryInEightBitColourAndOpaque) {
  Rgb dac[256];
  for (int i = 0; i < 256; ++i) {
    dac[i] = Rgb{static_cast<std::uint8_t>(i & 63), static_cast<std::uint8_t>(i >> 2),
                 static_cast<std::uint8_t>(63 - (i & 63))};
  }
  std::vector<std::uint8_t> frame(64000);
  for (int k = 0; k < 64000; ++k) frame[k] = static_cast<std::uint8_t>(k * 7 + k / 320);
  std::vector<std::uint8_t> pixels(kCanvasPixelBytes, 0x5A);

  pc::web::FrameToCanvasPixels(frame.data(), dac, pixels.data());

  for (int k = 0; k < 64000; ++k) {
    const Rgb& entry = dac[frame[k]];
    const std::uint8_t want[4] = {Expected8Bit(entry.red), Expected8Bit(entry.green),
                                  Expected8Bit(entry.blue), 255};
    for (int c = 0; c < 4; ++c) {
      ASSERT_EQ(pixels[4 * k + c], want[c]) << "x " << k % 320 << " y " << k / 320 << " byte " << c;
    }
  }
}

// Rows that repeat the one above, and rows that differ from it in one byte only, at either end
// or in the middle: each row shows its own bytes.
TEST(CanvasPixels, RowsAlikeAndRowsAlmostAlikeShowTheirOwnBytes) {
  Rgb dac[256];
  for (int i = 0; i < 256; ++i) dac[i] = Rgb{static_cast<std::uint8_t>(i % 64), 0, 0};
  std::vector<std::uint8_t> frame(64000);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) frame[y * 320 + x] = static_cast<std::uint8_t>(x / 3 + y / 2);
  }
  const struct { int x, y; } kChanged[] = {{319, 11}, {160, 51}, {0, 101}};
  for (const auto& c : kChanged) frame[c.y * 320 + c.x] ^= 1;
  std::vector<std::uint8_t> pixels(kCanvasPixelBytes);
  pc::web::FrameToCanvasPixels(frame.data(), dac, pixels.data());
  for (int k = 0; k < 64000; ++k) {
    ASSERT_EQ(pixels[4 * k], Expected8Bit(frame[k] % 64)) << "x " << k % 320 << " y " << k / 320;
  }
}

TEST(CanvasPixels, LevelEndsAreBlackAndFullIntensity) {
  const Rgb dac[256] = {{0, 0, 0}, {63, 63, 63}, {1, 32, 62}};
  // On the heap: a whole frame is as large as the browser build's whole stack.
  std::vector<std::uint8_t> frame(64000);
  frame[0] = 1;
  frame[1] = 2;
  std::vector<std::uint8_t> pixels(kCanvasPixelBytes);
  pc::web::FrameToCanvasPixels(frame.data(), dac, pixels.data());
  const std::uint8_t first_three[12] = {255, 255, 255, 255, 4, 130, 251, 255, 0, 0, 0, 255};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(pixels[i], first_three[i]) << i;
}

}  // namespace
