/*
 * Prints the error message character by character through the PC services, then ends the process
 * with the same code it printed.
 */
#include "runtime/run_error.h"

#include "platform/pc.h"

namespace {

void WriteText(const char* text) {
  for (; *text != '\0'; ++text) pc::WriteStandardOutput(*text);
}

void WriteHex4(std::uint16_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4)
    pc::WriteStandardOutput(kDigits[(value >> shift) & 0xF]);
}

}  // namespace

void RunError(std::uint8_t code, FarPointer site) {
  WriteText("Runtime error ");
  // Leading digits are kept even when zero: 203 gives 2, then 20 % 10 = 0, then 3. A uint8_t fits
  // in three.
  pc::WriteStandardOutput(static_cast<char>('0' + code / 100));
  pc::WriteStandardOutput(static_cast<char>('0' + code / 10 % 10));
  pc::WriteStandardOutput(static_cast<char>('0' + code % 10));
  WriteText(" at ");
  WriteHex4(site.segment);
  pc::WriteStandardOutput(':');
  WriteHex4(site.offset);
  WriteText(".\r\n");
  pc::Terminate(code);
}
