#pragma once
// The banner word as on/off flags taken from the PC's 8×8 font, embossed into the terrain.
#include <cstdint>

inline constexpr char BannerText[] = "ZORVA";
inline constexpr int kFontBytes = 2048;

// The copy of the 8×8 font: 8 bytes per character in code order, top row first, bit 7 leftmost.
extern std::uint8_t FontGlyphs[kFontBytes];

// BannerBits[c][b][r]: character position c = 1..6, bit number b = 1..8 of a glyph row byte
// (glyph column 7 − b), r = glyph row + 1 = 1..7. Index 0 of c and b is unused; r = 0 and r = 8,
// b = 8 and c = 6 are never set, so the frame's lookups there read 0.
extern std::uint8_t BannerBits[7][9][9];

// Copies 2048 bytes of the font that the video BIOS points to into dest.
void LoadRomFont(std::uint8_t* dest);

// Whether bit n of value is set; n = 8..15 lies beyond the byte and gives false.
bool TestBit(std::uint8_t value, std::uint8_t n);

// Fills the planes c = 1..length of BannerBits from FontGlyphs; text has at most six characters.
void BuildBannerBits(const char* text);
