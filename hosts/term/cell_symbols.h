#pragma once
// The symbols a cell can be drawn with, as the regions of the cell each shows in the foreground,
// and the choice among them: the symbol whose two colours, each the mean of the pixels it
// covers, leave the least squared error over the cell.
#include <cstdint>
#include <span>

#include "hosts/term/cell_regions.h"
#include "hosts/term/display_settings.h"

namespace pc::term {

inline constexpr std::uint32_t kSpace = 0x20;
inline constexpr std::uint32_t kFullBlock = 0x2588;
inline constexpr std::uint32_t kLowerHalf = 0x2584;
inline constexpr std::uint32_t kRightHalf = 0x2590;

struct Symbol {
  std::uint32_t code_point;
  std::uint8_t foreground;  // the cell's regions in the foreground, a bit each
};

// A symbol set and the regions that tell its symbols apart. A symbol and its inverse (the
// foreground and background swapped) leave the same error, so each pair is listed once, as the
// one with the top left region in the background; the space stands for the full block too.
struct SymbolSet {
  int column_parts;
  std::span<const int> band_edges;  // in sixths of the cell's height
  std::span<const Symbol> symbols;  // the space first
};

const SymbolSet& SymbolsOf(Symbols symbols);

struct Rgb {
  std::uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

struct CellChoice {
  std::uint32_t code_point;
  Rgb foreground, background;  // for a space, both its colour
};

// The best symbol for a cell of the given regions (as CellRegions sums them for this set, each
// of the given area in units); of symbols with the same error, the first listed.
CellChoice ChooseSymbol(const SymbolSet& set, const RegionSum* regions, const int* areas);

}  // namespace pc::term
