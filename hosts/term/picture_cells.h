#pragma once
// Where the picture goes on the terminal: the largest area of whole cells that shows it at the
// 4:3 shape of a VGA monitor, centred.
namespace pc::term {

struct CellArea {
  int left, top;  // the first cell, from 0
  int columns, rows;
};

// The cell shape that terminals mostly have, height over width, where the terminal does not say.
inline constexpr double kUsualCellShape = 2.0;

// The shape of a cell from the terminal's size in cells and in pixels; kUsualCellShape where
// the pixels are not known, or give a shape no font has.
double CellShape(int columns, int rows, int width_pixels, int height_pixels);

// The picture's cells in a terminal of columns × rows cells of the given shape; empty (no
// columns or no rows) where not even one cell fits.
CellArea PictureCells(int columns, int rows, double cell_shape);

}  // namespace pc::term
