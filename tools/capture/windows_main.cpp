// zorva-capture.exe: zorva-capture on Windows, with the same options, run and exit codes, writing
// raw frames and PNG pictures (windows_sinks.h).
#include <windows.h>

#include <string>

#include "tools/capture/capture_command_line.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_to_sink.h"
#include "tools/capture/frame_sink.h"
#include "tools/capture/windows_sinks.h"

int main(int argc, char** argv) {
  // No dialog box for a fault: a capture in a script must end with its exit code.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  CaptureOptions options;
  int exit_code = 0;
  if (!ReadCaptureCommandLine(argc, argv, &options, &exit_code)) return exit_code;
  std::string error;
  std::unique_ptr<FrameSink> sink = OpenWindowsFrameSink(options, &error);
  if (sink == nullptr) return FailCapture(error);
  return CaptureToSink(options, sink.get(), [] { Sleep(100); });
}
