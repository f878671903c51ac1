/*
 * Widens one row sideways only; height comes from writing the result again. out must hold
 * kScreenWidth × block_width bytes for indices and three times as many for RGB.
 */
#include "picture/picture_scale.h"

#include <cstring>

void WidenRow(const std::uint8_t* row, int block_width, std::uint8_t* out) {
  for (int x = 0; x < kScreenWidth; ++x, out += block_width) {
    std::memset(out, row[x], static_cast<std::size_t>(block_width));
  }
}

void WidenRowToRgb(const std::uint8_t* row, const std::uint8_t* colour_map, int block_width,
                   std::uint8_t* out) {
  for (int x = 0; x < kScreenWidth; ++x) {
    const std::uint8_t* colour = colour_map + 3 * row[x];
    for (int i = 0; i < block_width; ++i, out += 3) std::memcpy(out, colour, 3);
  }
}
