/*
 * Checks the emulated 8×8 ROM font, cutting each character's eight row bytes out of the table and
 * comparing them as one array. Broad checks cover blankness and distinctness over the printable
 * codes. Narrower ones hold the banner's letters to the area it draws and pin four glyphs byte by
 * byte.
 */
#include "platform/emulated/rom_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace pc::emulated {
namespace {

using GlyphRows = std::array<std::uint8_t, 8>;

// Glyphs lie in code order, eight bytes each, top row first: 'A' (65) starts at byte 520. The code
// is not range-checked.
GlyphRows Glyph(int code) {
  GlyphRows rows{};
  std::copy_n(kRomFont8x8.begin() + code * 8, 8, rows.begin());
  return rows;
}

bool IsBlank(const GlyphRows& rows) {
  return std::all_of(rows.begin(), rows.end(), [](std::uint8_t row) { return row == 0; });
}

TEST(RomFontTest, SpaceIsBlank) {
  EXPECT_TRUE(IsBlank(Glyph(' ')));
}

TEST(RomFontTest, EveryPrintableCharacterHasPixels) {
  for (int code = 33; code <= 126; ++code) {
    EXPECT_FALSE(IsBlank(Glyph(code))) << "code " << code << " '" << static_cast<char>(code) << "'";
  }
}

TEST(RomFontTest, PrintableGlyphsArePairwiseDistinct) {
  for (int first = 33; first <= 126; ++first) {
    // Starting past first compares each pair once and never a glyph with itself.
    for (int second = first + 1; second <= 126; ++second) {
      EXPECT_NE(Glyph(first), Glyph(second))
          << "'" << static_cast<char>(first) << "' and '" << static_cast<char>(second) << "'";
    }
  }
}

// The banner draws only columns 0..6 and rows 0..6 of a glyph, so its letters must fit there.
TEST(RomFontTest, BannerLettersFitSevenBySeven) {
  for (char letter : {'Z', 'O', 'R', 'V', 'A'}) {
    const GlyphRows rows = Glyph(letter);
    for (std::size_t row = 0; row < 7; ++row) {
      // Bit 7 is column 0, so mask 0x01 picks column 7.
      EXPECT_EQ(rows[row] & 0x01, 0) << "'" << letter << "' row " << row << " uses column 7";
    }
    EXPECT_EQ(rows[7], 0) << "'" << letter << "' uses row 7";
  }
}

struct GlyphCase {
  char code;
  GlyphRows rows;
};

// In 'A', 0x30 sets columns 2 and 3. 'g' and '_' do reach row 7, which only the banner's letters
// must leave empty.
TEST(RomFontTest, GlyphsMatchTheirDrawings) {
  const GlyphCase cases[] = {
      {'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
      {'H', {0xCC, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0xCC, 0x00}},
      {'g', {0x00, 0x00, 0x76, 0xCC, 0xCC, 0x7C, 0x0C, 0xF8}},
      {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}},
  };
  for (const GlyphCase& glyph : cases) {
    EXPECT_EQ(Glyph(glyph.code), glyph.rows) << "'" << glyph.code << "'";
  }
}

}  // namespace
}  // namespace pc::emulated
