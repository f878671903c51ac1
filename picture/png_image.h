#pragma once
// Pictures as PNG files, through libpng (png_image.cpp), or on Windows through its imaging
// component (png_image_wic.cpp). A frame at its own size is an indexed-colour picture that holds
// exactly the frame's bytes and palette; enlarged it is an RGB picture. libpng writes it row by
// row, so memory stays one row whatever the size; the imaging component writes it whole.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "picture/captured_frame.h"
#include "picture/picture_scale.h"

// Each gives false where the picture could not be written, with error set to the reason: the
// system's where out did not take the bytes ("No space left on device"), else libpng's.
bool WritePng(const CapturedFrame& frame, const PictureScale& scale, std::FILE* out,
              std::string* error);

// Any picture of 8-bit red, green, blue pixels or, where a colour map is given, of indices into it.
struct PngPicture {
  int width = 0;
  int height = 0;
  const std::uint8_t* colour_map = nullptr;  // 256 red, green, blue triples, or nullptr
  // Puts row y into row, which still holds the row put there before it.
  std::function<void(int y, std::uint8_t* row)> fill_row;
};

bool WritePngPicture(const PngPicture& picture, std::FILE* out, std::string* error);
