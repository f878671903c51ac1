// zorva-capture.exe: zorva-capture on Windows, with the same options, run and exit codes, writing
// raw frames and PNG pictures (windows_sinks.h).
#include <windows.h>

#include <cstdio>
#include <string>

#include "tools/capture/capture_command_line.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_run.h"
#include "tools/capture/frame_sink.h"
#include "tools/capture/progress_line.h"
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

  const std::uint32_t wanted = WantedFrames(options);
  ProgressLine progress(stderr, wanted);
  std::FILE* program_output = options.output == kStandardOutputName ? stderr : stdout;
  const CaptureRun run = RunCapture(options, sink.get(), program_output,
                                    [&](std::uint32_t captured) { progress.Update(captured); });
  const bool finished = !run.write_failed && run.captured == wanted && sink->Finish(&error);
  progress.Clear();
  std::fputs(run.console_text.c_str(), stderr);
  if (run.write_failed || (run.captured == wanted && !finished)) {
    std::fprintf(stderr, "zorva-capture: %s\n", (run.write_failed ? run.error : error).c_str());
    return command_line::kUsageExitCode;
  }
  return run.exit_code;
}
