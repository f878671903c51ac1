/*
 * Encodes a frame as a 320 × 200 indexed-colour PNG through libpng's simplified API, leaving out
 * open for the caller to close.
 */
#include "tools/capture/png_image.h"

#include <png.h>

#include <cstring>

#include "platform/dac_colour.h"

bool WritePng(const CapturedFrame& frame, std::FILE* out, std::string* error) {
  png_byte colour_map[256 * 3];
  for (int i = 0; i < 256; ++i) {
    colour_map[3 * i] = DacLevelTo8Bit(frame.palette[i].red);
    colour_map[3 * i + 1] = DacLevelTo8Bit(frame.palette[i].green);
    colour_map[3 * i + 2] = DacLevelTo8Bit(frame.palette[i].blue);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 320;
  image.height = 200;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  // The pixels go in as indexes into colour_map, so the row stride is 320, one byte a pixel.
  if (png_image_write_to_stdio(&image, out, 0, frame.pixels, 320, colour_map) == 0) {
    *error = std::string("cannot encode the picture: ") + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}
