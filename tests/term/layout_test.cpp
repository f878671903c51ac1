// Where the picture goes on the terminal, and how it is shown there: the largest 4:3 area of
// cells, centred, and the colours and symbols chosen from the environment.
#include <gtest/gtest.h>

#include "hosts/term/display_settings.h"
#include "hosts/term/picture_cells.h"

namespace {

using pc::term::CellArea;
using pc::term::Colours;
using pc::term::PictureCells;
using pc::term::Symbols;

TEST(PictureCells, TheLargest4To3AreaCentred) {
  const struct {
    int columns, rows;
    double shape;
    CellArea area;
  } kCases[] = {
      {80, 24, 2.0, {8, 0, 64, 24}},     // as high as the terminal: 64 × 48 square pixels
      {120, 40, 2.0, {6, 0, 107, 40}},   // 106.7 columns rounded
      {200, 50, 2.0, {33, 0, 133, 50}},  // wide: black at the sides
      {60, 40, 2.0, {0, 9, 59, 22}},     // narrow: the width decides, 22 rows of 22.5
      {80, 24, 2.5, {0, 0, 80, 24}},     // tall cells: 80 × 60 cell widths is 4:3
      {3, 24, 2.0, {0, 11, 3, 1}},       // one row only
      {2, 24, 2.0, {0, 0, 0, 0}},        // nothing fits
      {80, 0, 2.0, {0, 0, 0, 0}},
  };
  for (const auto& c : kCases) {
    const CellArea area = PictureCells(c.columns, c.rows, c.shape);
    EXPECT_EQ(area.left, c.area.left) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.top, c.area.top) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.columns, c.area.columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.rows, c.area.rows) << c.columns << "x" << c.rows;
  }
}

TEST(CellShape, FromThePixelsWhereTheTerminalSaysThem) {
  EXPECT_DOUBLE_EQ(pc::term::CellShape(80, 24, 800, 480), 2.0);
  EXPECT_DOUBLE_EQ(pc::term::CellShape(100, 50, 900, 1000), 20.0 / 9.0);
  EXPECT_DOUBLE_EQ(pc::term::CellShape(80, 24, 0, 0), pc::term::kUsualCellShape) << "unknown";
  EXPECT_DOUBLE_EQ(pc::term::CellShape(80, 24, 8000, 24), pc::term::kUsualCellShape)
      << "no font is that wide";
}

TEST(DisplaySettings, ColoursAsTheTerminalPromisesThem) {
  const struct {
    const char* colorterm;
    const char* term;
    Colours colours;
  } kCases[] = {
      {"truecolor", "xterm", Colours::kTrueColour},
      {"24bit", nullptr, Colours::kTrueColour},
      {nullptr, "xterm-256color", Colours::k256},
      {"", "tmux-256color", Colours::k256},
      {"yes", "screen", Colours::k16},
      {nullptr, nullptr, Colours::k16},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(pc::term::ColoursOfTerminal(c.colorterm, c.term), c.colours)
        << (c.colorterm ? c.colorterm : "(unset)") << " " << (c.term ? c.term : "(unset)");
  }
}

TEST(DisplaySettings, VariablesNameTheirValuesExactly) {
  Colours colours = Colours::k16;
  EXPECT_TRUE(pc::term::ParseColours("truecolour", &colours));
  EXPECT_EQ(colours, Colours::kTrueColour);
  EXPECT_TRUE(pc::term::ParseColours("256", &colours));
  EXPECT_EQ(colours, Colours::k256);
  Symbols symbols = Symbols::kHalves;
  EXPECT_TRUE(pc::term::ParseSymbols("sextants", &symbols));
  EXPECT_EQ(symbols, Symbols::kSextants);
  for (const char* text : {"", "True", "255", " 16", "halves "}) {
    Colours kept = Colours::k256;
    EXPECT_FALSE(pc::term::ParseColours(text, &kept)) << '"' << text << '"';
    EXPECT_EQ(kept, Colours::k256);
    Symbols kept_symbols = Symbols::kQuadrants;
    EXPECT_FALSE(pc::term::ParseSymbols(text, &kept_symbols)) << '"' << text << '"';
    EXPECT_EQ(kept_symbols, Symbols::kQuadrants);
  }
}

}  // namespace
