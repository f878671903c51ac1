/*
 * Works out how large each screen pixel is drawn, and stretches rows of palette indexes to that
 * width, as indexes or as RGB triples.
 */
#include "tools/capture/picture_scale.h"

#include <cstring>

#include "platform/dac_colour.h"
#include "platform/vga.h"

PictureScale ScaleFor(const CaptureOptions& options) {
  PictureScale scale{options.scale, options.scale};
  if (options.aspect) {
    scale.block_width *= kAspectScale.block_width;
    scale.block_height *= kAspectScale.block_height;
  }
  return scale;
}

void ColourMapOf(const pc::emulated::Rgb* palette, std::uint8_t* colour_map) {
  for (int i = 0; i < 256; ++i) {
    colour_map[3 * i] = DacLevelTo8Bit(palette[i].red);
    colour_map[3 * i + 1] = DacLevelTo8Bit(palette[i].green);
    colour_map[3 * i + 2] = DacLevelTo8Bit(palette[i].blue);
  }
}

// out must hold kScreenWidth * block_width bytes; at a width of 3 the indexes 5, 9 become 5 5 5 9
// 9 9.
void WidenRow(const std::uint8_t* row, int block_width, std::uint8_t* out) {
  for (int x = 0; x < kScreenWidth; ++x, out += block_width) {
    std::memset(out, row[x], static_cast<std::size_t>(block_width));
  }
}

void WidenRowToRgb(const std::uint8_t* row, const std::uint8_t* colour_map, int block_width,
                   std::uint8_t* out) {
  for (int x = 0; x < kScreenWidth; ++x) {
    // Three bytes an entry: index 7 takes its colour from bytes 21 to 23.
    const std::uint8_t* colour = colour_map + 3 * row[x];
    for (int i = 0; i < block_width; ++i, out += 3) std::memcpy(out, colour, 3);
  }
}
