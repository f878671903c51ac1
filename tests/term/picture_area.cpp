// zorva-term-area COLUMNS ROWS WIDTH_PIXELS HEIGHT_PIXELS: the cells that zorva-term draws the
// picture in on a terminal of that size (the pixels 0 where the terminal does not say them), as
// "LEFT TOP COLUMNS ROWS". The terminal test asks it rather than keeping a copy of the rule.
#include <cstdio>
#include <cstdlib>

#include "hosts/term/picture_cells.h"

namespace {

// A size as a terminal reports it: a whole number that fits the 16 bits of its field.
bool ParseSize(const char* text, int* size) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 65535) return false;
  *size = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int sizes[4] = {};
  bool read = argc == 5;
  for (int i = 0; read && i < 4; ++i) read = ParseSize(argv[i + 1], &sizes[i]);
  if (!read) {
    std::fprintf(stderr, "usage: zorva-term-area COLUMNS ROWS WIDTH_PIXELS HEIGHT_PIXELS\n");
    return 2;
  }
  const pc::term::CellArea area = pc::term::PictureCellsIn(sizes[0], sizes[1], sizes[2], sizes[3]);
  std::printf("%d %d %d %d\n", area.left, area.top, area.columns, area.rows);
  return 0;
}
