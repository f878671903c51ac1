/*
 * Copies the video BIOS's 8×8 font and unpacks a text's glyphs into one flag a pixel;
 * BuildBannerBits reads FontGlyphs, so the font must be loaded there first.
 */
#include "core/banner.h"

#include "platform/pc.h"

std::uint8_t FontGlyphs[kFontBytes];
std::uint8_t BannerBits[7][9][9];

void LoadRomFont(std::uint8_t* dest) {
  const FarPointer font = pc::GetFont8x8();
  // The offset wraps within the font's segment, as a real-mode string move does.
  for (std::uint16_t i = 0; i < kFontBytes; ++i) {
    dest[i] = FarPeek(font.segment, static_cast<std::uint16_t>(font.offset + i));
  }
}

bool TestBit(std::uint8_t value, std::uint8_t n) {
  const auto mask = static_cast<std::uint16_t>(1u << n);
  return (mask & value) != 0;
}

void BuildBannerBits(const char* text) {
  for (int c = 1; text[c - 1] != '\0'; ++c) {
    // Unsigned, so that codes from 128 up cannot index before the font.
    const auto code = static_cast<unsigned char>(text[c - 1]);
    for (std::uint8_t b = 1; b <= 8; ++b) {
      for (int r = 1; r <= 7; ++r) {
        const std::uint8_t glyph_row = FontGlyphs[8 * code + (r - 1)];
        // Bit 0, a glyph's rightmost column, is never read; b = 8 stores 0.
        BannerBits[c][b][r] = TestBit(glyph_row, b) ? 1 : 0;
      }
    }
  }
}
