/*
 * Fits a 4:3 picture into a terminal by pure arithmetic on its sizes, with no state kept between
 * calls. The cell path turns pixel sizes into a cell shape, then picks rows before columns; the
 * pixel path works from whole-pixel cell sizes instead and never uses that shape.
 */
#include "hosts/term/picture_cells.h"

#include <algorithm>
#include <cmath>

namespace pc::term {

double CellShape(int columns, int rows, int width_pixels, int height_pixels) {
  if (columns <= 0 || rows <= 0 || width_pixels <= 0 || height_pixels <= 0) return kUsualCellShape;
  const double shape =
      (static_cast<double>(height_pixels) / rows) / (static_cast<double>(width_pixels) / columns);
  return shape >= 1.0 && shape <= 4.0 ? shape : kUsualCellShape;
}

CellArea PictureCells(int columns, int rows, double cell_shape) {
  const int room_columns = std::min(columns, kMostPictureColumns);
  const int room_rows = std::min(rows, kMostPictureRows);
  // The picture is 4 wide for 3 high: rows × shape cell widths high, columns cell widths wide.
  const int fit_rows = std::min(
      room_rows, static_cast<int>(std::floor(room_columns * 3.0 / (4.0 * cell_shape) + 1e-9)));
  if (fit_rows <= 0) return {0, 0, 0, 0};
  // Columns follow from the rows: 80 × 24 cells at shape 2.0 give 24 rows and 24 × 4 × 2 / 3 = 64
  // columns, starting at column 8.
  const int fit_columns =
      std::clamp(static_cast<int>(std::lround(fit_rows * 4.0 * cell_shape / 3.0)), 1, room_columns);
  return {(columns - fit_columns) / 2, (rows - fit_rows) / 2, fit_columns, fit_rows};
}

CellArea PictureCellsIn(int columns, int rows, int width_pixels, int height_pixels) {
  return PictureCells(columns, rows, CellShape(columns, rows, width_pixels, height_pixels));
}

PixelArea PicturePixels(int columns, int rows, int width_pixels, int height_pixels, int spare_rows,
                        int unit) {
  if (columns <= 0 || rows <= spare_rows || width_pixels <= 0 || height_pixels <= 0 || unit <= 0) {
    return {0, 0, 0, 0};
  }
  // Whole cells only: the image is placed at a cell.
  const int cell_width = width_pixels / columns, cell_height = height_pixels / rows;
  // With fewer pixels than cells a cell size is 0, which the offsets below would divide by.
  if (cell_width == 0 || cell_height == 0) return {0, 0, 0, 0};
  const long long room_width = static_cast<long long>(columns) * cell_width;
  const long long room_height = static_cast<long long>(rows - spare_rows) * cell_height;
  // The tighter side decides: 80 × 24 cells of 10 × 20 pixels, one row spare, unit 2, give min(800
  // / 8, 460 / 6) = 76 units, so 608 × 456.
  const long long units = std::min(std::min<long long>(room_width, kMostImageWidth) / (4 * unit),
                                   std::min<long long>(room_height, kMostImageHeight) / (3 * unit));
  const int width = static_cast<int>(units * 4 * unit), height = static_cast<int>(units * 3 * unit);
  // Rounds down to a whole cell: 96 pixels of left margin become column 9.
  return {static_cast<int>((room_width - width) / 2 / cell_width),
          static_cast<int>((room_height - height) / 2 / cell_height), width, height};
}

}  // namespace pc::term
