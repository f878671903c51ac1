/*
 * Converts the palette once into packed colours, so that each pixel then costs one table lookup.
 */
#include "picture/frame_pixels.h"

#include "platform/dac_colour.h"

void DacColours(const pc::emulated::Rgb* dac, std::uint32_t* colours) {
  for (int i = 0; i < 256; ++i) {
    colours[i] = 0xFF000000u | std::uint32_t{DacLevelTo8Bit(dac[i].red)} << 16 |
                 std::uint32_t{DacLevelTo8Bit(dac[i].green)} << 8 | DacLevelTo8Bit(dac[i].blue);
  }
}

// An index can be any byte, so colours needs all 256 entries.
void FramePixels(const std::uint8_t* indices, const std::uint32_t* colours, std::uint32_t* pixels) {
  for (int i = 0; i < kScreenPixels; ++i) pixels[i] = colours[indices[i]];
}
