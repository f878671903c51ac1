/*
 * Lines go out one character at a time in a shared attribute that ConsoleStartup must set first,
 * and a pending break is acted on only after a whole line is written.
 */
#include "core/console.h"

#include <cstdint>

#include "platform/pc.h"

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;

std::uint8_t g_text_attribute;
// Set by the Ctrl-Break interrupt, read and cleared here.
volatile std::uint8_t g_break_flag;

bool IsTextMode(std::uint8_t mode) {
  return mode <= 3 || mode == 7;
}

void WriteRaw(const char* text) {
  for (; *text != '\0'; ++text) pc::WriteConsole(*text, g_text_attribute);
}

void CheckBreak() {
  if (g_break_flag == 0) return;
  g_break_flag = 0;
  pc::FlushKeyboardBuffer();
  WriteRaw("^C\r\n");
  pc::Terminate(kBreakExitCode);
}

}  // namespace

void ConsoleStartup() {
  if (!IsTextMode(pc::GetVideoMode())) pc::SetVideoMode(pc::kTextMode3);
  // Read after any mode switch, so the attribute comes from a text screen; the mask turns 0x87
  // into 0x07.
  g_text_attribute = static_cast<std::uint8_t>(pc::ReadAttributeAtCursor() & ~kBlinkBit);
  g_break_flag = 0;
  pc::HookBreak(&g_break_flag);
}

void ConsoleWriteLine(const char* text) {
  WriteRaw(text);
  WriteRaw("\r\n");
  CheckBreak();
}
