/*
 * Writes the palette as consecutive red, green, blue bytes: entry 2 fills bytes 6 to 8.
 */
#include "picture/colour_map.h"

#include "platform/dac_colour.h"

void ColourMapOf(const pc::emulated::Rgb* palette, std::uint8_t* colour_map) {
  for (int i = 0; i < 256; ++i) {
    colour_map[3 * i] = DacLevelTo8Bit(palette[i].red);
    colour_map[3 * i + 1] = DacLevelTo8Bit(palette[i].green);
    colour_map[3 * i + 2] = DacLevelTo8Bit(palette[i].blue);
  }
}
