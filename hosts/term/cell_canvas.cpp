/*
 * Turns a frame into terminal cells: CellRegions sums the colours of each cell's regions,
 * ChooseSymbol picks a symbol and two colours from those sums, and Colour maps the colours into
 * the terminal's palette. Resize must succeed before Draw writes anything.
 */
#include "hosts/term/cell_canvas.h"

#include "hosts/term/terminal_palette.h"

namespace pc::term {

CellCanvas::CellCanvas(DisplaySettings settings)
    : settings_(settings),
      symbols_(SymbolsOf(settings.symbols)),
      regions_(symbols_.column_parts, symbols_.band_edges) {
  // Areas depend on the symbol set and not on the canvas size, so one computation serves later
  // resizes.
  for (int r = 0; r < regions_.regions_a_cell(); ++r) areas_[r] = regions_.RegionArea(r);
}

bool CellCanvas::Resize(int columns, int rows) {
  if (columns == columns_ && rows == rows_) return columns > 0;
  // Zeroed first, so that after a refused size Draw returns without touching cells.
  columns_ = rows_ = 0;
  if (columns <= 0 || rows <= 0) return false;
  regions_.Resize(columns, rows);
  columns_ = columns;
  rows_ = rows;
  return true;
}

std::int32_t CellCanvas::Colour(Rgb colour) const {
  switch (settings_.colours) {
    case Colours::kTrueColour:
      // Red 255, green 128 and blue 0 give 0xFF8000.
      return colour.red << 16 | colour.green << 8 | colour.blue;
    case Colours::k256:
      return Nearest240(colour);
    case Colours::k16:
      break;
  }
  return Nearest16(colour);
}

void CellCanvas::Draw(const std::uint32_t* pixels, Cell* cells) {
  if (columns_ == 0) return;
  regions_.Sum(pixels);
  const int regions = regions_.regions_a_cell();
  for (int i = 0; i < columns_ * rows_; ++i) {
    const CellChoice choice = ChooseSymbol(symbols_, regions_.sums() + i * regions, areas_);
    Cell& cell = cells[i];
    cell.symbol = choice.code_point;
    cell.background = Colour(choice.background);
    cell.foreground = choice.code_point == kSpace ? cell.background : Colour(choice.foreground);
    // A symbol whose two colours come out as one in the palette is a space of it: one byte, and
    // one colour to send.
    if (cell.foreground == cell.background) cell.symbol = kSpace;
  }
}

}  // namespace pc::term
