// The BIOS services of pc.h: video (INT 10h), the keyboard buffer (INT 16h), the DAC ports and
// the console, which writes at the cursor through the video BIOS.
#include <cstdint>

#include "platform/dos/ports.h"
#include "platform/dos/services.h"
#include "platform/pc.h"

namespace pc {

namespace {

constexpr std::uint16_t kBiosDataSegment = 0x40;
constexpr std::uint16_t kLastRowField = 0x84;  // rows on the screen − 1, kept by EGA and VGA BIOSes
constexpr std::uint8_t kStandardRows = 25;     // where an older BIOS keeps no row count

struct Cursor {
  std::uint8_t page, columns, rows, row, column;
};

Cursor ReadCursor() {
  dos::Registers mode{0x0F00, 0, 0, 0};
  dos::Interrupt<0x10>(mode);
  const std::uint8_t last_row = FarPeek(kBiosDataSegment, kLastRowField);
  Cursor cursor{dos::HighByte(mode.bx), dos::HighByte(mode.ax),
                static_cast<std::uint8_t>(last_row == 0 ? kStandardRows : last_row + 1), 0, 0};
  dos::Registers position{0x0300, mode.bx, 0, 0};
  dos::Interrupt<0x10>(position);
  cursor.row = dos::HighByte(position.dx);
  cursor.column = dos::LowByte(position.dx);
  return cursor;
}

void MoveCursor(const Cursor& cursor) {
  dos::Registers r{0x0200, dos::Word(cursor.page, 0), 0, dos::Word(cursor.row, cursor.column)};
  dos::Interrupt<0x10>(r);
}

// Past the last row the screen scrolls up by one, the new row blank in attribute.
void NextRow(Cursor& cursor, std::uint8_t attribute) {
  if (cursor.row + 1 < cursor.rows) {
    ++cursor.row;
    return;
  }
  const auto last_row = static_cast<std::uint8_t>(cursor.rows - 1);
  const auto last_column = static_cast<std::uint8_t>(cursor.columns - 1);
  dos::Registers r{0x0601, dos::Word(attribute, 0), 0, dos::Word(last_row, last_column)};
  dos::Interrupt<0x10>(r);
}

}  // namespace

void SetVideoMode(std::uint8_t mode) {
  dos::Registers r{dos::Word(0x00, mode), 0, 0, 0};
  dos::Interrupt<0x10>(r);
}

// Bit 7 of AL can report that the last mode set kept the screen's contents; the mode is the rest.
std::uint8_t GetVideoMode() {
  dos::Registers r{0x0F00, 0, 0, 0};
  dos::Interrupt<0x10>(r);
  return dos::LowByte(r.ax) & 0x7F;
}

// The pointer comes back in ES:BP, which the compiled code needs unchanged.
FarPointer GetFont8x8() {
  std::uint16_t ax = 0x1130;
  std::uint16_t bx = 0x0300;
  std::uint16_t segment;
  std::uint16_t offset;
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%es\n\t"
      "int $0x10\n\t"
      "movw %%es, %%cx\n\t"
      "movw %%bp, %%dx\n\t"
      "popw %%es\n\t"
      "popl %%ebp"
      : "+a"(ax), "+b"(bx), "=c"(segment), "=d"(offset)
      :
      : "si", "di", "cc");
  return FarPointer{segment, offset};
}

std::uint8_t ReadAttributeAtCursor() {
  const Cursor cursor = ReadCursor();
  dos::Registers r{0x0800, dos::Word(cursor.page, 0), 0, 0};
  dos::Interrupt<0x10>(r);
  return dos::HighByte(r.ax);
}

void OutByte(std::uint16_t port, std::uint8_t value) {
  dos::WritePort(port, value);
}

void FlushKeyboardBuffer() {
  for (;;) {
    dos::Registers peek{0x0100, 0, 0, 0};
    dos::Interrupt<0x16>(peek);
    if (peek.zero) return;
    dos::Registers take{0x0000, 0, 0, 0};
    dos::Interrupt<0x16>(take);
  }
}

// A carriage return goes to the start of the row, a line feed to the next row; every other
// character is put at the cursor in attribute and the cursor moves on, to the next row after
// the last column. The hardware cursor follows.
void WriteConsole(char c, std::uint8_t attribute) {
  Cursor cursor = ReadCursor();
  if (c == '\r') {
    cursor.column = 0;
  } else if (c == '\n') {
    NextRow(cursor, attribute);
  } else {
    dos::Registers r{dos::Word(0x09, static_cast<std::uint8_t>(c)),
                     dos::Word(cursor.page, attribute), 1, 0};
    dos::Interrupt<0x10>(r);
    if (++cursor.column == cursor.columns) {
      cursor.column = 0;
      NextRow(cursor, attribute);
    }
  }
  MoveCursor(cursor);
}

}  // namespace pc
