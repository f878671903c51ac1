#include <string>

#include "picture/colour_map.h"
#include "picture/png_image.h"
#include "platform/vga.h"

// A frame as a picture, through whichever PNG writer the build has (png_image.h).
bool WritePng(const CapturedFrame& frame, const PictureScale& scale, std::FILE* out,
              std::string* error) {
  std::uint8_t colour_map[kColourMapBytes];
  ColourMapOf(frame.palette, colour_map);
  const bool indexed = !scale.enlarged();
  PngPicture picture;
  picture.width = scale.width();
  picture.height = scale.height();
  picture.colour_map = indexed ? colour_map : nullptr;
  // Each frame row is widened once and written block_height times.
  picture.fill_row = [&](int y, std::uint8_t* row) {
    if (y % scale.block_height != 0) return;
    const std::uint8_t* source = frame.pixels + (y / scale.block_height) * kScreenWidth;
    if (indexed) {
      WidenRow(source, 1, row);
    } else {
      WidenRowToRgb(source, colour_map, scale.block_width, row);
    }
  };
  return WritePngPicture(picture, out, error);
}
