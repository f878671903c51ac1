#pragma once
// The frame as terminal cells: each cell a symbol (a space, a half or finer block) in a
// foreground and a background colour, chosen to show that part of the picture with the least
// squared error, the colours in the terminal's palette where it has one.
#include <cstdint>
#include <vector>

#include "hosts/term/cell_regions.h"
#include "hosts/term/cell_symbols.h"
#include "hosts/term/display_settings.h"

namespace pc::term {

struct Cell {
  std::uint32_t symbol;  // a Unicode code point
  // 0xRRGGBB in true colour, else the palette index. A colour that the symbol does not show (the
  // foreground of a space, the background of a full block) is the other one, so that cells that
  // look the same compare equal.
  std::int32_t foreground, background;
  bool operator==(const Cell&) const = default;
};

class CellCanvas {
 public:
  explicit CellCanvas(DisplaySettings settings);

  // Makes the canvas columns × rows cells; false where either is not above 0.
  bool Resize(int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Draws the 320 × 200 frame of opaque 0xAARRGGBB pixels and writes its cells, row by row, into
  // cells (columns × rows of them). Allocates nothing.
  void Draw(const std::uint32_t* pixels, Cell* cells);

 private:
  std::int32_t Colour(Rgb colour) const;

  DisplaySettings settings_;
  const SymbolSet& symbols_;
  CellRegions regions_;
  int areas_[8];
  int columns_ = 0, rows_ = 0;
};

}  // namespace pc::term
