#pragma once
// The bytes that bring the terminal's cells from what it shows to a new picture: only the cells
// that differ are written, each run of them after one cursor move, and a colour is sent only
// where it differs from the one the terminal has already and the symbol shows it.
#include <cstddef>
#include <vector>

#include "hosts/term/cell_canvas.h"
#include "hosts/term/display_settings.h"
#include "hosts/term/picture_cells.h"

namespace pc::term {

class CellWriter {
 public:
  explicit CellWriter(Colours colours) : colours_(colours) {}

  // The most bytes that Write can append for this many cells.
  static std::size_t MaxBytes(int cells);

  // Forgets the terminal's colours and cursor, after anything else wrote to it.
  void Forget();

  // Appends to output the bytes that turn the cells of area from shown into cells (each
  // area.columns × area.rows, row by row); shown may be null for a terminal whose cells are not
  // known, and everything is written. Nothing is allocated where output's storage has held as
  // much before.
  void Write(const Cell* shown, const Cell* cells, CellArea area, std::vector<char>* output);

 private:
  char* Colour(char* out, bool foreground, std::int32_t colour) const;

  Colours colours_;
  std::int32_t foreground_ = -1, background_ = -1;  // -1: not known
  int row_ = -1, column_ = -1;                      // the cursor's cell; -1: not known
};

}  // namespace pc::term
