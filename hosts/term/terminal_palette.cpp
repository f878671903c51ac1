/*
 * Turns palette indices into colours and colours into the index of the nearest entry. Nearest240
 * takes one cube candidate from a table built at compile time and weighs it against up to three
 * greys, decoding each through Colour240, while Nearest16 searches its whole table. No state
 * changes between calls.
 */
#include "hosts/term/terminal_palette.h"

#include <array>
#include <cstdint>

namespace pc::term {

namespace {

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The cube is a grid, so its nearest colour is the nearest level in each channel alone.
constexpr auto kNearestLevel = [] {
  std::array<std::uint8_t, 256> nearest{};
  for (int value = 0; value < 256; ++value) {
    int best = 0;
    for (int level = 1; level < 6; ++level) {
      const int gap = value - kCubeLevels[level], best_gap = value - kCubeLevels[best];
      // Strictly less, so a tie keeps the lower level: 115 lies 20 from both 95 and 135 and maps
      // to 95.
      if (gap * gap < best_gap * best_gap) best = level;
    }
    nearest[value] = static_cast<std::uint8_t>(best);
  }
  return nearest;
}();

constexpr int Grey(int step) {
  return 8 + 10 * step;
}

int Distance(Rgb a, Rgb b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

constexpr Rgb kSystemColours[16] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x70, 0x00}, {0x70, 0x70, 0x00},
    {0x00, 0x00, 0x70}, {0x70, 0x00, 0x70}, {0x00, 0x70, 0x70}, {0xC0, 0xC0, 0xC0},
    {0x40, 0x40, 0x40}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};
}  // namespace

Rgb Colour240(int index) {
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(Grey(index - 232));
    return {grey, grey, grey};
  }
  // The index must be 16 to 255. For 110 the offset 94 splits into 2, 3 and 4 in base 6, giving
  // 135, 175, 215.
  const int cube = index - 16;
  return {static_cast<std::uint8_t>(kCubeLevels[cube / 36]),
          static_cast<std::uint8_t>(kCubeLevels[cube / 6 % 6]),
          static_cast<std::uint8_t>(kCubeLevels[cube % 6])};
}

int Nearest240(Rgb colour) {
  const int cube = 16 + 36 * kNearestLevel[colour.red] + 6 * kNearestLevel[colour.green] +
                   kNearestLevel[colour.blue];
  // The nearest grey is the one nearest the three channels' mean; the steps either side of the
  // rounded step settle it exactly.
  const int sum = colour.red + colour.green + colour.blue;
  // Adding 15, half of the 30 by which the sum grows per step, rounds to nearest: 100, 100, 100
  // gives 291 / 30 = 9, grey 98.
  int step = (sum - 3 * Grey(0) + 15) / 30;
  step = step < 0 ? 0 : step > 23 ? 23 : step;
  int best = cube, best_distance = Distance(colour, Colour240(cube));
  for (int s = step - 1; s <= step + 1; ++s) {
    if (s < 0 || s > 23) continue;
    const int distance = Distance(colour, Colour240(232 + s));
    // A tie keeps the cube colour, whose index is below every grey's, or the darker grey tried
    // earlier.
    if (distance < best_distance) {
      best = 232 + s;
      best_distance = distance;
    }
  }
  return best;
}

Rgb Colour16(int index) {
  return kSystemColours[index];
}

int Nearest16(Rgb colour) {
  int best = 0;
  for (int index = 1; index < 16; ++index) {
    if (Distance(colour, kSystemColours[index]) < Distance(colour, kSystemColours[best]))
      best = index;
  }
  return best;
}

}  // namespace pc::term
