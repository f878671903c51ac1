#pragma once
// How a frame is enlarged for a picture or a video: each pixel becomes a block of equal pixels
// (nearest neighbour), so every enlargement is lossless.
#include <cstdint>

#include "platform/vga.h"

struct PictureScale {
  int block_width = 1;
  int block_height = 1;

  int width() const { return kScreenWidth * block_width; }
  int height() const { return kScreenHeight * block_height; }
  bool enlarged() const { return block_width > 1 || block_height > 1; }
};

// A VGA monitor shows the 320 × 200 picture at 4:3, so a pixel is 6/5 as high as it is wide: 5 × 6
// blocks make the smallest lossless picture of that shape, 1600 × 1200.
inline constexpr PictureScale kAspectScale = {5, 6};

// One frame row of kScreenWidth palette indices, each repeated block_width times.
void WidenRow(const std::uint8_t* row, int block_width, std::uint8_t* out);
// The same row as red, green, blue triples through a colour map (colour_map.h).
void WidenRowToRgb(const std::uint8_t* row, const std::uint8_t* colour_map, int block_width,
                   std::uint8_t* out);
