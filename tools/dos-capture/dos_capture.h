#pragma once
// ZCAPTURE.EXE, the DOS counterpart of zorva-capture: the real program on the real DOS platform,
// with the Escape poll replaced by a frame counter. Frame N is what the screen shows at the N-th
// poll, counted from 0; each captured frame goes to the file as its 64,000 frame-buffer bytes,
// read back from A000h, then the 256 DAC entries as red, green, blue levels, read back through
// ports 3C7h and 3C9h: the .raw layout of zorva-capture. Escape is "held" at the last frame's
// poll, so the program then ends as a user would end it.
#include <cstdint>

struct DosCapture {
  std::uint32_t first_frame;
  std::uint32_t last_frame;
  int file;  // the DOS handle of the output
};

// Set by the command line before the program starts; read at every poll.
extern DosCapture g_capture;

inline constexpr std::uint8_t kCaptureUsageExitCode = 2;

// Ends the program with a message and kCaptureUsageExitCode, in text mode.
[[noreturn]] void CaptureFail(const char* message);
