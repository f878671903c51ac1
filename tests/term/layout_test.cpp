// Where the picture goes on the terminal, and how it is shown there: the largest 4:3 area of
// cells or image of pixels, centred, and the pixels, colours and symbols chosen from the
// terminal's answers and the environment.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "hosts/term/display_settings.h"
#include "hosts/term/picture_cells.h"

namespace {

using pc::term::CellArea;
using pc::term::Colours;
using pc::term::PictureCells;
using pc::term::Pixels;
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
      // Past the most cells a picture takes (640 × 240), it keeps that size, centred.
      {640, 240, 2.0, {0, 0, 640, 240}},
      {641, 241, 2.0, {0, 0, 640, 240}},
      {10000, 10000, 2.0, {4680, 4880, 640, 240}},
      {7000, 7000, 2.0, {3180, 3380, 640, 240}},
      {65535, 100, 2.0, {32634, 0, 267, 100}},
      {10000, 10000, 1.0, {4840, 4880, 320, 240}},  // square cells: the rows decide
  };
  for (const auto& c : kCases) {
    const CellArea area = PictureCells(c.columns, c.rows, c.shape);
    EXPECT_EQ(area.left, c.area.left) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.top, c.area.top) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.columns, c.area.columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.rows, c.area.rows) << c.columns << "x" << c.rows;
  }
}

TEST(PictureCellsIn, AtTheShapeOfTheTerminalsCells) {
  const struct {
    int columns, rows, width_pixels, height_pixels;
    CellArea area;
  } kCases[] = {
      {80, 24, 1280, 768, {8, 0, 64, 24}},   // cells of 16 × 32 pixels: twice as high as wide
      {80, 24, 0, 0, {8, 0, 64, 24}},        // not said: the usual shape, the same
      {80, 24, 800, 600, {0, 0, 80, 24}},    // cells of 10 × 25 pixels: the whole terminal
      {100, 50, 900, 1000, {1, 8, 98, 33}},  // 9 × 20: 33 rows are 73.3 cell widths high
      {10000, 10000, 65535, 65535, {4840, 4880, 320, 240}},  // 6 × 6, and past the most cells
  };
  for (const auto& c : kCases) {
    const CellArea area =
        pc::term::PictureCellsIn(c.columns, c.rows, c.width_pixels, c.height_pixels);
    const auto where = ::testing::Message() << c.columns << "x" << c.rows << " in "
                                            << c.width_pixels << "x" << c.height_pixels;
    EXPECT_EQ(area.left, c.area.left) << where;
    EXPECT_EQ(area.top, c.area.top) << where;
    EXPECT_EQ(area.columns, c.area.columns) << where;
    EXPECT_EQ(area.rows, c.area.rows) << where;
  }
}

TEST(PicturePixels, TheLargest4To3ImageCentredToACell) {
  const struct {
    int columns, rows, width, height, spare_rows, unit;
    pc::term::PixelArea area;
  } kCases[] = {
      {80, 24, 800, 480, 0, 1, {8, 0, 640, 480}},    // cells of 10 × 20: as high as can be
      {80, 24, 800, 480, 1, 1, {9, 0, 612, 459}},    // the last row left free: 460 high at most
      {80, 24, 800, 480, 1, 2, {9, 0, 608, 456}},    // and in bands of 6 pixels, as sixels are
      {80, 24, 805, 490, 0, 1, {8, 0, 640, 480}},    // whole cells only: a part of one is no room
      {40, 50, 400, 1000, 0, 1, {0, 17, 400, 300}},  // narrow: the width decides
      {211, 57, 1899, 1083, 0, 1, {25, 0, 1444, 1083}},  // cells of 9 × 19
      {80, 24, 0, 0, 0, 1, {0, 0, 0, 0}},                // no pixels given
      {80, 24, 40, 20, 0, 1, {0, 0, 0, 0}},              // cells of less than a pixel
      {80, 1, 800, 20, 1, 1, {0, 0, 0, 0}},              // no row but the spare one
      // Past the largest image (1920 × 1440), it keeps that size, centred to a cell.
      {160, 60, 1920, 1440, 0, 1, {0, 0, 1920, 1440}},
      {80, 24, 65535, 65535, 1, 2, {38, 11, 1920, 1440}},  // cells of 819 × 2730
      {80, 24, 65535, 65535, 0, 1, {38, 11, 1920, 1440}},
      {10000, 10000, 65535, 65535, 1, 2, {4840, 4879, 1920, 1440}},
  };
  for (const auto& c : kCases) {
    const pc::term::PixelArea area =
        pc::term::PicturePixels(c.columns, c.rows, c.width, c.height, c.spare_rows, c.unit);
    const std::string name = std::to_string(c.columns) + "x" + std::to_string(c.rows) + " " +
                             std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_EQ(area.column, c.area.column) << name;
    EXPECT_EQ(area.row, c.area.row) << name;
    EXPECT_EQ(area.width, c.area.width) << name;
    EXPECT_EQ(area.height, c.area.height) << name;
  }
}

TEST(DisplaySettings, PixelsTheBestTheTerminalAnswersUnlessAsked) {
  // For each thing asked: the choice where the terminal answers neither, sixel only (in its
  // device attributes), kitty graphics only, and both.
  const struct {
    Pixels asked;
    Pixels chosen[4];
  } kCases[] = {
      {Pixels::kBest, {Pixels::kCells, Pixels::kSixel, Pixels::kKitty, Pixels::kKitty}},
      {Pixels::kKitty, {Pixels::kKitty, Pixels::kKitty, Pixels::kKitty, Pixels::kKitty}},
      {Pixels::kSixel, {Pixels::kSixel, Pixels::kSixel, Pixels::kSixel, Pixels::kSixel}},
      {Pixels::kCells, {Pixels::kCells, Pixels::kCells, Pixels::kCells, Pixels::kCells}},
  };
  for (const auto& c : kCases) {
    for (int answers = 0; answers < 4; ++answers) {
      const bool sixel = (answers & 1) != 0, kitty = (answers & 2) != 0;
      EXPECT_EQ(pc::term::ChoosePixels(c.asked, kitty, sixel), c.chosen[answers])
          << "asked " << static_cast<int>(c.asked) << ", answers " << answers;
    }
  }
}

TEST(DisplaySettings, CellsInsideAMultiplexerOrOnAConsoleUnlessAsked) {
  const struct {
    const char* tmux;
    const char* sty;
    const char* term;
    Pixels pixels;
  } kCases[] = {
      {"/tmp/tmux-1000/default,4242,0", nullptr, "xterm-256color", Pixels::kCells},
      {nullptr, "4242.pts-1.host", "xterm", Pixels::kCells},
      {nullptr, nullptr, "tmux-256color", Pixels::kCells},
      {nullptr, nullptr, "screen.xterm-256color", Pixels::kCells},
      {"", "", "xterm-256color", Pixels::kBest},
      {nullptr, nullptr, "xterm-kitty", Pixels::kBest},
      {nullptr, nullptr, "st-screen", Pixels::kBest},
      {nullptr, nullptr, nullptr, Pixels::kBest},
      {nullptr, nullptr, "linux", Pixels::kCells},  // the Linux console
      {nullptr, nullptr, "linux-16color", Pixels::kCells},
      {nullptr, nullptr, "cons25", Pixels::kCells},
      {nullptr, nullptr, "wsvt25", Pixels::kCells},
      {nullptr, nullptr, "vt220", Pixels::kCells},
      {nullptr, nullptr, "vt100", Pixels::kCells},
      {nullptr, nullptr, "vt340", Pixels::kBest},  // sixel graphics
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(pc::term::DefaultPixels(c.tmux, c.sty, c.term), c.pixels)
        << (c.tmux ? c.tmux : "-") << " " << (c.sty ? c.sty : "-") << " "
        << (c.term ? c.term : "-");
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

TEST(DisplaySettings, VariablesNameTheirValuesInAnyCase) {
  const struct {
    const char* text;
    Colours colours;
  } kColours[] = {{"truecolour", Colours::kTrueColour},
                  {"TrueColour", Colours::kTrueColour},
                  {"TRUECOLOR", Colours::kTrueColour},
                  {"256", Colours::k256},
                  {"16", Colours::k16}};
  for (const auto& c : kColours) {
    Colours colours = c.colours == Colours::k16 ? Colours::k256 : Colours::k16;
    EXPECT_TRUE(pc::term::ParseColours(c.text, &colours)) << c.text;
    EXPECT_EQ(colours, c.colours) << c.text;
  }
  const struct {
    const char* text;
    Symbols symbols;
  } kSymbols[] = {{"halves", Symbols::kHalves},
                  {"Quadrants", Symbols::kQuadrants},
                  {"SEXTANTS", Symbols::kSextants}};
  for (const auto& c : kSymbols) {
    Symbols symbols = c.symbols == Symbols::kHalves ? Symbols::kSextants : Symbols::kHalves;
    EXPECT_TRUE(pc::term::ParseSymbols(c.text, &symbols)) << c.text;
    EXPECT_EQ(symbols, c.symbols) << c.text;
  }
  const struct {
    const char* text;
    Pixels pixels;
  } kPixels[] = {{"kitty", Pixels::kKitty}, {"Sixel", Pixels::kSixel}, {"CELLS", Pixels::kCells}};
  for (const auto& c : kPixels) {
    Pixels pixels = Pixels::kBest;
    EXPECT_TRUE(pc::term::ParsePixels(c.text, &pixels)) << c.text;
    EXPECT_EQ(pixels, c.pixels) << c.text;
  }
  for (const auto& [text, figures] : {std::pair{"1", true}, std::pair{"0", false}}) {
    bool parsed = !figures;
    EXPECT_TRUE(pc::term::ParseFigures(text, &parsed)) << text;
    EXPECT_EQ(parsed, figures) << text;
  }
}

TEST(DisplaySettings, VariablesRefuseAnyOtherValue) {
  for (const char* text : {"", "True", "255", " 16", "halves ", "half", "best", "sixels", "yes",
                           "on", "2", "01", " 1", "0.0", "\xC3\x9Fixel", "SIXEL\n"}) {
    Colours kept = Colours::k256;
    EXPECT_FALSE(pc::term::ParseColours(text, &kept)) << '"' << text << '"';
    EXPECT_EQ(kept, Colours::k256);
    Symbols kept_symbols = Symbols::kQuadrants;
    EXPECT_FALSE(pc::term::ParseSymbols(text, &kept_symbols)) << '"' << text << '"';
    EXPECT_EQ(kept_symbols, Symbols::kQuadrants);
    Pixels kept_pixels = Pixels::kCells;
    EXPECT_FALSE(pc::term::ParsePixels(text, &kept_pixels)) << '"' << text << '"';
    EXPECT_EQ(kept_pixels, Pixels::kCells);
    bool kept_figures = true;
    EXPECT_FALSE(pc::term::ParseFigures(text, &kept_figures)) << '"' << text << '"';
    EXPECT_TRUE(kept_figures);
  }
}

}  // namespace
