#pragma once
// Where the picture goes on the terminal: the largest area of whole cells that shows it at the
// 4:3 shape of a VGA monitor, centred; or, drawn as an image, the largest 4:3 image in pixels,
// centred as near as a cell allows. Both are capped at a size past any screen's, centred in a
// terminal larger still.
namespace pc::term {

// The most cells the picture takes: 640 × 480 square pixels of halves, twice the monitor's
// 320 × 240, and more than any screen has room for at a font that can be read. A terminal can
// say it is larger (stty and serial lines set any size up to 65535 × 65535 cells); the picture
// is then drawn at this size, centred, rather than in cells whose drawing takes gigabytes.
inline constexpr int kMostPictureColumns = 640;
inline constexpr int kMostPictureRows = 240;
// The largest image, in pixels: six times the monitor's 320 × 240. Each frame sends it whole.
inline constexpr int kMostImageWidth = 1920;
inline constexpr int kMostImageHeight = 1440;

struct CellArea {
  int left, top;  // the first cell, from 0
  int columns, rows;
};

// The cell shape that terminals mostly have, height over width, where the terminal does not say.
inline constexpr double kUsualCellShape = 2.0;

// The shape of a cell from the terminal's size in cells and in pixels; kUsualCellShape where
// the pixels are not known, or give a shape no font has.
double CellShape(int columns, int rows, int width_pixels, int height_pixels);

// The picture's cells in a terminal of columns × rows cells of the given shape, within
// kMostPictureColumns × kMostPictureRows; empty (no columns or no rows) where not even one cell
// fits.
CellArea PictureCells(int columns, int rows, double cell_shape);

// The picture's cells in a terminal of columns × rows cells and width × height pixels (0 where
// the terminal does not say): the area above at the cell shape that CellShape gives.
CellArea PictureCellsIn(int columns, int rows, int width_pixels, int height_pixels);

struct PixelArea {
  int column, row;    // the cell of the image's top left corner, from 0
  int width, height;  // in pixels, 4 wide for 3 high
};

// The image in a terminal of columns × rows cells and width × height pixels, leaving the last
// spare_rows rows free, its width and height multiples of 4 × unit and 3 × unit (sixel images
// are made of bands 6 pixels high: unit 2), within kMostImageWidth × kMostImageHeight; empty (no
// width) where the terminal gives no pixels or none fit.
PixelArea PicturePixels(int columns, int rows, int width_pixels, int height_pixels, int spare_rows,
                        int unit);

}  // namespace pc::term
