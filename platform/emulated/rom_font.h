#pragma once
#include <array>
#include <cstdint>

namespace pc::emulated {
// The 8x8 glyphs of character codes 0..127 as the emulated video BIOS holds them:
// 8 bytes per character in code order, one byte per glyph row from the top,
// bit 7 the leftmost pixel.
extern const std::array<std::uint8_t, 1024> kRomFont8x8;
}  // namespace pc::emulated
