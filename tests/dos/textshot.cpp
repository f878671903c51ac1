// TEXTSHOT FILE: writes the state a program leaves behind, for the DOS checks to read on the
// host: the BIOS video mode (one byte), the cursor of page 0 (column, row), the Ctrl-Break
// vector 1Bh and the Ctrl-C exit vector 23h (offset, segment each), the head and tail of the BIOS
// keyboard buffer (two words, equal when no keystroke waits), then the 4,000 bytes of the 80×25
// colour text page at B800h, character and attribute per cell.
#include <cstdint>

#include "platform/dos/services.h"
#include "platform/dos/tool_services.h"
#include "platform/pc.h"

namespace {

constexpr std::uint16_t kBiosDataSegment = 0x40;
constexpr FarPointer kVideoMode = {kBiosDataSegment, 0x49};
constexpr FarPointer kCursorOfPage0 = {kBiosDataSegment, 0x50};
constexpr FarPointer kCtrlBreakVector = {0, 4 * 0x1B};
constexpr FarPointer kCtrlCExitVector = {0, 4 * 0x23};
constexpr FarPointer kKeyboardBufferEnds = {kBiosDataSegment, 0x1A};
constexpr FarPointer kTextPage = {0xB800, 0};
constexpr std::uint16_t kTextPageBytes = 80 * 25 * 2;
constexpr std::uint8_t kFailureExitCode = 2;

}  // namespace

void pc::dos::ProgramMain() {
  char tail[128];
  ReadCommandTail(tail);
  const int file = tail[0] == '\0' ? -1 : CreateFile(tail);
  if (file < 0 || !WriteFile(file, kVideoMode, 1) || !WriteFile(file, kCursorOfPage0, 2) ||
      !WriteFile(file, kCtrlBreakVector, 4) || !WriteFile(file, kCtrlCExitVector, 4) ||
      !WriteFile(file, kKeyboardBufferEnds, 4) || !WriteFile(file, kTextPage, kTextPageBytes)) {
    Terminate(kFailureExitCode);
  }
  CloseFile(file);
  Terminate(0);
}
