// The frame as cells: every frame pixel shared out whole among the cells' regions, the symbol of
// least error with its two colours the means of what it covers, and the nearest colours of the
// terminal's palettes.
#include "hosts/term/cell_canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "hosts/term/cell_regions.h"
#include "hosts/term/cell_symbols.h"
#include "hosts/term/terminal_palette.h"
#include "platform/vga.h"

namespace {

using pc::term::Cell;
using pc::term::CellCanvas;
using pc::term::CellRegions;
using pc::term::Colours;
using pc::term::Pixels;
using pc::term::Rgb;
using pc::term::Symbols;

constexpr std::uint32_t kOpaque = 0xFF000000;

// A frame whose pixel (x, y) is colour(x, y), 0xRRGGBB.
std::vector<std::uint32_t> Frame(const std::function<std::uint32_t(int, int)>& colour) {
  std::vector<std::uint32_t> pixels(kScreenPixels);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) pixels[y * kScreenWidth + x] = kOpaque | colour(x, y);
  }
  return pixels;
}

TEST(CellRegions, EveryPixelIsSharedOutWholeAtAnySize) {
  constexpr int kSextantEdges[] = {0, 2, 3, 4, 6};
  const struct { int columns, rows; } kSizes[] = {{1, 1}, {7, 3}, {64, 24}, {333, 97}, {640, 240}};
  for (const auto& size : kSizes) {
    SCOPED_TRACE(testing::Message() << size.columns << " x " << size.rows);
    CellRegions regions(2, kSextantEdges);
    regions.Resize(size.columns, size.rows);
    const int count = size.columns * size.rows * regions.regions_a_cell();
    // One lit pixel, away from every edge of the frame: its red, and nothing else, in the regions
    // over it, whose shares add up to its whole weight.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{137, 91}, std::pair{319, 199}}) {
      const std::vector<std::uint32_t> frame =
          Frame([&](int px, int py) { return px == x && py == y ? 0xFF0000u : 0u; });
      regions.Sum(frame.data());
      std::uint64_t red = 0, other = 0;
      for (int i = 0; i < count; ++i) {
        red += regions.sums()[i].red;
        other += regions.sums()[i].green + regions.sums()[i].blue;
      }
      EXPECT_EQ(red, 255ull * (2 * size.columns) * (6 * size.rows));
      EXPECT_EQ(other, 0u);
    }
    // A frame of one colour: each region has it in the measure of its area.
    const std::vector<std::uint32_t> grey = Frame([](int, int) { return 0x010203u; });
    regions.Sum(grey.data());
    for (int i = 0; i < count; ++i) {
      const std::uint32_t weight =
          pc::term::kUnitWeight * regions.RegionArea(i % regions.regions_a_cell());
      ASSERT_EQ(regions.sums()[i].red, weight) << "region " << i;
      ASSERT_EQ(regions.sums()[i].green, 2 * weight);
      ASSERT_EQ(regions.sums()[i].blue, 3 * weight);
    }
  }
}

// The first cell of the frame drawn at 80 × 25 cells: each cell 4 × 8 frame pixels.
Cell FirstCell(Colours colours, Symbols symbols, const std::vector<std::uint32_t>& frame) {
  CellCanvas canvas({colours, symbols, Pixels::kCells});
  EXPECT_TRUE(canvas.Resize(80, 25));
  std::vector<Cell> cells(80 * 25);
  canvas.Draw(frame.data(), cells.data());
  return cells[0];
}

TEST(CellCanvas, TheSymbolOfLeastErrorInTheMeansOfWhatItCovers) {
  constexpr std::uint32_t kA = 0x204060, kB = 0xF0C000;
  const auto left_right = Frame([](int x, int) { return x % 4 < 2 ? kA : kB; });
  const auto top_bottom = Frame([](int, int y) { return y % 8 < 4 ? kA : kB; });
  const auto bottom_right = Frame([](int x, int y) { return x % 4 >= 2 && y % 8 >= 4 ? kB : kA; });
  const auto top_left = Frame([](int x, int y) { return x % 4 < 2 && y % 8 < 4 ? kB : kA; });
  // The right column's top two rows of eight: three quarters of the top right sixth.
  const auto top_right_sixth =
      Frame([](int x, int y) { return x % 4 >= 2 && y % 8 < 2 ? 0xF00000u : 0u; });
  const struct {
    const char* what;
    Symbols symbols;
    const std::vector<std::uint32_t>& frame;
    Cell cell;
  } kCases[] = {
      // Two pixels a cell, one above the other: the sides' colours mixed, rounded.
      {"halves, left and right", Symbols::kHalves, left_right, {0x20, 0x888030, 0x888030}},
      {"halves, top and bottom", Symbols::kHalves, top_bottom, {0x2584, kB, kA}},
      {"quadrants, left and right", Symbols::kQuadrants, left_right, {0x2590, kB, kA}},
      {"quadrants, top and bottom", Symbols::kQuadrants, top_bottom, {0x2584, kB, kA}},
      {"quadrants, one quarter", Symbols::kQuadrants, bottom_right, {0x2597, kB, kA}},
      // The top left in the foreground is drawn as its inverse, the same to see.
      {"quadrants, the top left quarter", Symbols::kQuadrants, top_left, {0x259F, kA, kB}},
      {"sextants, left and right", Symbols::kSextants, left_right, {0x2590, kB, kA}},
      {"sextants, top and bottom", Symbols::kSextants, top_bottom, {0x2584, kB, kA}},
      {"sextants, the top right sixth",
       Symbols::kSextants,
       top_right_sixth,
       {0x1FB01, 0xB40000, 0x000000}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FirstCell(Colours::kTrueColour, c.symbols, c.frame), c.cell);
  }
}

TEST(CellCanvas, IndexedColoursAreTheNearestAndOneOfThemIsASpace) {
  const auto near_black = Frame([](int x, int) { return x % 4 < 2 ? 0x000000u : 0x0A0000u; });
  EXPECT_EQ(FirstCell(Colours::k256, Symbols::kQuadrants, near_black), (Cell{0x20, 16, 16}));
  const auto red_blue = Frame([](int x, int) { return x % 4 < 2 ? 0xFF0000u : 0x0000FFu; });
  EXPECT_EQ(FirstCell(Colours::k256, Symbols::kQuadrants, red_blue), (Cell{0x2590, 21, 196}));
  EXPECT_EQ(FirstCell(Colours::k16, Symbols::kQuadrants, red_blue), (Cell{0x2590, 12, 9}));
}

TEST(CellCanvas, ACanvasOfNoCellsIsRefused) {
  CellCanvas canvas({Colours::kTrueColour, Symbols::kSextants, Pixels::kCells});
  EXPECT_FALSE(canvas.Resize(0, 24));
  EXPECT_FALSE(canvas.Resize(80, -1));
  EXPECT_TRUE(canvas.Resize(80, 24));
  EXPECT_EQ(canvas.columns() * canvas.rows(), 80 * 24);
}

int Distance(Rgb a, Rgb b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

TEST(TerminalPalette, TheNearestOf240IsTheOneASearchOfAllFinds) {
  const struct {
    Rgb colour;
    int index;
  } kCases[] = {
      {{0, 0, 0}, 16},        {{255, 255, 255}, 231}, {{95, 135, 175}, 67},   {{255, 0, 0}, 196},
      {{128, 128, 128}, 244}, {{8, 8, 8}, 232},       {{238, 238, 238}, 255}, {{100, 0, 0}, 52},
      {{115, 0, 0}, 52},  // halfway between two levels: the lower
  };
  for (const auto& c : kCases) EXPECT_EQ(pc::term::Nearest240(c.colour), c.index);
  for (int red = 0; red < 256; red += 5) {
    for (int green = 0; green < 256; green += 7) {
      for (int blue = 0; blue < 256; blue += 9) {
        const Rgb colour = {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                            static_cast<std::uint8_t>(blue)};
        int best = 16;
        for (int index = 17; index < 256; ++index) {
          if (Distance(colour, pc::term::Colour240(index)) <
              Distance(colour, pc::term::Colour240(best)))
            best = index;
        }
        ASSERT_EQ(pc::term::Nearest240(colour), best) << red << " " << green << " " << blue;
      }
    }
  }
}

TEST(TerminalPalette, TheNearestOf16) {
  EXPECT_EQ(pc::term::Nearest16({0, 0, 0}), 0);
  EXPECT_EQ(pc::term::Nearest16({100, 0, 0}), 1);
  EXPECT_EQ(pc::term::Nearest16({250, 10, 10}), 9);
  EXPECT_EQ(pc::term::Nearest16({60, 60, 60}), 8);
  EXPECT_EQ(pc::term::Nearest16({200, 200, 200}), 7);
  EXPECT_EQ(pc::term::Nearest16({240, 240, 240}), 15);
}

}  // namespace
