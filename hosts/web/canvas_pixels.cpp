#include "hosts/web/canvas_pixels.h"

#include <cstring>

#include "platform/dac_colour.h"
#include "platform/vga.h"

namespace pc::web {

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
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
    std::memcpy(pixels + 4 * i, colours[frame[i]], 4);
  }
}

}  // namespace pc::web
