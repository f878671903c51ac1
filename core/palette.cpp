#include "core/palette.h"

#include <cstdint>

#include "platform/pc.h"

namespace {

void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pc::OutByte(pc::kDacWriteIndexPort, index);
  pc::OutByte(pc::kDacDataPort, red);
  pc::OutByte(pc::kDacDataPort, green);
  pc::OutByte(pc::kDacDataPort, blue);
}

std::uint8_t Level(int value) {
  return static_cast<std::uint8_t>(value);
}

}  // namespace

void SetupPalette() {
  for (int i = 1; i <= 32; ++i) SetDacEntry(Level(i), 0, 0, Level(64 - i));  // blue, brightest at 1
  // Red rises with the index; entry 64, never shown, takes the top level rather than 64, which a
  // 6-bit DAC register cannot hold.
  for (int i = 33; i <= 64; ++i) SetDacEntry(Level(i), Level(i < 64 ? i : 63), 0, 0);
  for (int i = 65; i <= 96; ++i) SetDacEntry(Level(i), 0, Level((i - 65) * 2), 0);  // green
  SetDacEntry(97, 45, 63, 49);                                                      // pale green
  for (int i = 98; i <= 129; ++i)
    SetDacEntry(Level(i), Level(i - 66), Level(i - 66), Level(i - 66));
}
