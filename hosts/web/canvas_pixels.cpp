#include "hosts/web/canvas_pixels.h"

#include <cstring>

#include "platform/dac_colour.h"
#include "platform/vga.h"

namespace pc::web {

namespace {

constexpr int kRowBytes = kScreenWidth * 4;

// Whether two frame rows hold the same bytes, eight at a time: sizes fixed when compiling, so that
// no comparison or copy is a library call.
bool RowsAlike(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t differ = 0;
  for (int x = 0; x < kScreenWidth; x += 8) {
    std::uint64_t wa;
    std::uint64_t wb;
    std::memcpy(&wa, a + x, 8);
    std::memcpy(&wb, b + x, 8);
    differ |= wa ^ wb;
  }
  return differ == 0;
}

}  // namespace

void FrameToCanvasPixels(const std::uint8_t* frame, const emulated::Rgb* dac,
                         std::uint8_t* pixels) {
  // The colour of each index once, then four bytes a pixel.
  std::uint8_t colours[256][4];
  for (int index = 0; index < 256; ++index) {
    colours[index][0] = DacLevelTo8Bit(dac[index].red);
    colours[index][1] = DacLevelTo8Bit(dac[index].green);
    colours[index][2] = DacLevelTo8Bit(dac[index].blue);
    colours[index][3] = 0xFF;
  }
  // The picture's cells are two rows high, so about half the rows repeat the one above: those
  // are copied from its pixels.
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* row = frame + y * kScreenWidth;
    std::uint8_t* out = pixels + y * kRowBytes;
    if (y > 0 && RowsAlike(row, row - kScreenWidth)) {
      for (int x = 0; x < kRowBytes; x += 8) std::memcpy(out + x, out + x - kRowBytes, 8);
      continue;
    }
    for (int x = 0; x < kScreenWidth; ++x) std::memcpy(out + 4 * x, colours[row[x]], 4);
  }
}

}  // namespace pc::web
