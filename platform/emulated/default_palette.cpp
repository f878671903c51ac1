// The VGA's power-on 256-colour palette: the 16 CGA colours, 16 greys, then a wheel of 24 hues at
// three saturations for each of three intensities, and 8 black entries.
#include "platform/emulated/machine.h"

namespace pc::emulated {
namespace {

constexpr Rgb kCgaColours[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                 {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                 {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                 {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

constexpr std::uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// The five levels from a hue's low to its high component, for each intensity (high, medium,
// low) and saturation (full, half, low).
constexpr std::uint8_t kWheelLevels[3][3][5] = {
    {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}},
    {{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}},
    {{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}}};

// Blue to magenta to red to yellow to green to cyan and back: for each of the 24 hues, the level
// index (0..4) of red, green and blue.
constexpr std::uint8_t kWheel[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};

}  // namespace

void LoadDefaultPalette(Rgb* dac) {
  int entry = 0;
  for (const Rgb& colour : kCgaColours) dac[entry++] = colour;
  for (std::uint8_t grey : kGreys) dac[entry++] = Rgb{grey, grey, grey};
  for (const auto& intensity : kWheelLevels) {
    for (const auto& levels : intensity) {
      for (const auto& hue : kWheel)
        dac[entry++] = Rgb{levels[hue[0]], levels[hue[1]], levels[hue[2]]};
    }
  }
  while (entry < 256) dac[entry++] = Rgb{0, 0, 0};
}

}  // namespace pc::emulated
