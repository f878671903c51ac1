/*
 * Turns the difference between two grids of cells into terminal escape sequences. Write goes
 * through the area row by row, skips the cells already shown, and puts a cursor move or a colour
 * change before a symbol only where the terminal's state calls for it. That state, the cursor's
 * cell and the last colours sent, is kept from one call to the next, so Forget has to be called
 * once anything else has written to the terminal. The helpers take the place to write at and
 * return the place after their last byte; they check no bound, as Write makes the room beforehand.
 */
#include "hosts/term/cell_writer.h"

#include <initializer_list>

namespace pc::term {

namespace {

// ESC [ row ; column H, and the longest colour change: ESC [ 38;2;r;g;b ; 48;2;r;g;b m.
constexpr std::size_t kMoveBytes = 2 + 5 + 1 + 5 + 1;
// One colour takes at most 16 bytes, as 38;2;255;255;255 does; the two ones are the ';' between
// the colours and the closing m.
constexpr std::size_t kColourBytes = 2 + 2 * 16 + 1 + 1;
constexpr std::size_t kSymbolBytes = 4;

// The digits come out lowest first, so 208 is gathered as 8, 0, 2 and copied from the back. The do
// loop gives 0 its one digit. value must not be negative.
char* Number(char* out, int value) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// For example, U+2584 takes the three-byte branch and becomes E2 96 84.
char* Utf8(char* out, std::uint32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | c >> 6);
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | c >> 12);
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | c >> 18);
    *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

std::size_t CellWriter::MaxBytes(int cells) {
  return static_cast<std::size_t>(cells) * (kMoveBytes + kColourBytes + kSymbolBytes);
}

void CellWriter::Forget() {
  foreground_ = background_ = -1;
  row_ = column_ = -1;
}

char* CellWriter::Colour(char* out, bool foreground, std::int32_t colour) const {
  switch (colours_) {
    case Colours::kTrueColour:
      out = Number(out, foreground ? 38 : 48);
      *out++ = ';';
      *out++ = '2';
      for (const int shift : {16, 8, 0}) {
        *out++ = ';';
        out = Number(out, colour >> shift & 0xFF);
      }
      return out;
    case Colours::k256:
      out = Number(out, foreground ? 38 : 48);
      *out++ = ';';
      *out++ = '5';
      *out++ = ';';
      return Number(out, colour);
    case Colours::k16:
      break;
  }
  // 30..37 and 40..47 for the first eight, 90..97 and 100..107 for the bright ones.
  const int base = colour < 8 ? (foreground ? 30 : 40) : (foreground ? 90 - 8 : 100 - 8);
  // Colour 1 as a foreground gives 30 + 1 = 31, and colour 9 as a background 92 + 9 = 101.
  return Number(out, base + colour);
}

void CellWriter::Write(const Cell* shown, const Cell* cells, CellArea area,
                       std::vector<char>* output) {
  // Room for the most the cells can take, so that the writes below need no bound of their own.
  const std::size_t start = output->size();
  output->resize(start + MaxBytes(area.columns * area.rows));
  char* out = output->data() + start;
  for (int y = 0; y < area.rows; ++y) {
    for (int x = 0; x < area.columns; ++x) {
      const int i = y * area.columns + x;
      const Cell& cell = cells[i];
      // Skipping leaves row_ and column_ just after the last symbol written, so the next cell that
      // differs sees the gap and moves the cursor.
      if (shown != nullptr && shown[i] == cell) continue;
      const int row = area.top + y, column = area.left + x;
      if (row != row_ || column != column_) {
        *out++ = '\x1B';
        *out++ = '[';
        // Further right on the same row, a move by the distance is enough: from column 3 to column
        // 7 it is ESC [ 4 C.
        if (row == row_ && column > column_) {
          out = Number(out, column - column_);
          *out++ = 'C';
        } else {
          // The terminal counts rows and columns from 1.
          out = Number(out, row + 1);
          *out++ = ';';
          out = Number(out, column + 1);
          *out++ = 'H';
        }
      }
      // A space shows only its background, a full block only its foreground.
      const bool set_foreground = cell.symbol != kSpace && cell.foreground != foreground_;
      const bool set_background = cell.symbol != kFullBlock && cell.background != background_;
      if (set_foreground || set_background) {
        *out++ = '\x1B';
        *out++ = '[';
        if (set_foreground) out = Colour(out, true, cell.foreground);
        if (set_foreground && set_background) *out++ = ';';
        if (set_background) out = Colour(out, false, cell.background);
        *out++ = 'm';
        // Only a colour that was really sent is noted: after a space the terminal still has its
        // old foreground, and a later cell must be compared with that one.
        if (set_foreground) foreground_ = cell.foreground;
        if (set_background) background_ = cell.background;
      }
      out = Utf8(out, cell.symbol);
      row_ = row;
      // The symbol itself moves the cursor one cell on, so a run of changed cells needs no further
      // moves.
      column_ = column + 1;
    }
  }
  // Cuts off the room that was not used.
  output->resize(static_cast<std::size_t>(out - output->data()));
}

}  // namespace pc::term
