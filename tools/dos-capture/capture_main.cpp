// ZCAPTURE FIRST[..LAST] FILE
#include <cstdint>

#include "core/program.h"
#include "platform/dos/services.h"
#include "platform/dos/tool_services.h"
#include "platform/pc.h"
#include "tools/dos-capture/dos_capture.h"

DosCapture g_capture;

namespace {

constexpr std::uint32_t kMaxFrameNumber = 999'999'999;

// Reads a decimal number at *text and moves past it; false when there is none or it is too big.
bool ParseNumber(const char** text, std::uint32_t* number) {
  const char* c = *text;
  if (*c < '0' || *c > '9') return false;
  std::uint32_t value = 0;
  for (; *c >= '0' && *c <= '9'; ++c) {
    value = value * 10 + static_cast<std::uint32_t>(*c - '0');
    if (value > kMaxFrameNumber) return false;
  }
  *text = c;
  *number = value;
  return true;
}

// FIRST[..LAST], blanks, the file name, and nothing after it but blanks.
bool ParseCommandTail(char* tail, DosCapture* capture, const char** file_name) {
  // Cuts the name out of tail in place, so *file_name is valid only while tail is. "10..12
  // OUT.RAW" gives frames 10 to 12; "10 OUT.RAW" gives 10 for both ends.
  const char* c = tail;
  if (!ParseNumber(&c, &capture->first_frame)) return false;
  capture->last_frame = capture->first_frame;
  if (c[0] == '.' && c[1] == '.') {
    c += 2;
    if (!ParseNumber(&c, &capture->last_frame)) return false;
    if (capture->last_frame < capture->first_frame) return false;
  }
  // At least one blank must part the numbers from the name: "5OUT.RAW" is refused.
  if (*c != ' ') return false;
  while (*c == ' ') ++c;
  // c is a pointer to const, so its offset is applied to tail to get a writable pointer for the
  // terminator.
  char* name = tail + (c - tail);
  char* end = name;
  while (*end != '\0' && *end != ' ') ++end;
  for (const char* rest = end; *rest != '\0'; ++rest) {
    if (*rest != ' ') return false;
  }
  if (end == name) return false;
  *end = '\0';
  *file_name = name;
  return true;
}

}  // namespace

void CaptureFail(const char* message) {
  // Called both before the program starts, perhaps still in text mode, and from a shot taken while
  // it runs in graphics.
  if (pc::GetVideoMode() != pc::kTextMode3) pc::SetVideoMode(pc::kTextMode3);
  pc::dos::WriteText("ZCAPTURE: ");
  pc::dos::WriteText(message);
  pc::dos::WriteText("\r\n");
  pc::Terminate(kCaptureUsageExitCode);
}

void pc::dos::ProgramMain() {
  char tail[128];
  ReadCommandTail(tail);
  const char* file_name = nullptr;
  if (!ParseCommandTail(tail, &g_capture, &file_name)) {
    CaptureFail("usage: ZCAPTURE FIRST[..LAST] FILE");
  }
  // Created before ZorvaMain, so a bad name ends the run before any frame is drawn. CaptureFail
  // does not return, so a negative handle goes no further.
  g_capture.file = CreateFile(file_name);
  if (g_capture.file < 0) CaptureFail("cannot create the output file");
  ZorvaMain();
}
