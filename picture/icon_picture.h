#pragma once
// The program's icon, drawn from one of its own frames: a part of the picture that a VGA monitor
// showed as a square, reduced to the icon's size, each icon pixel the average of the area it
// covers.
#include <cstdint>
#include <vector>

// A part of the frame, in frame pixels. A pixel shows 6/5 as high as it is wide, so 6 columns to
// every 5 rows make a square.
struct IconCrop {
  int left;
  int top;
  int columns;
  int rows;
};

// The green hill with its pale trough, over the red band and the blue.
inline constexpr IconCrop kIconCrop = {112, 4, 162, 135};

// size × size red, green, blue triples from a frame's 64,000 palette indices and the colour map
// (256 8-bit red, green, blue triples) that shows them.
std::vector<std::uint8_t> DrawIcon(const std::uint8_t* pixels, const std::uint8_t* colour_map,
                                   const IconCrop& crop, int size);
