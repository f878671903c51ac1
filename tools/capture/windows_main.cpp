// zorva-capture.exe: zorva-capture on Windows, with the same options, run and exit codes, writing
// raw frames and PNG pictures (windows_sinks.h).
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/emulated/machine.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_run.h"
#include "tools/capture/frame_sink.h"
#include "tools/capture/progress_line.h"
#include "tools/capture/windows_sinks.h"

namespace {

int Fail(const std::string& problem) {
  std::fprintf(stderr, "zorva-capture: %s; usage: %s\n", problem.c_str(),
               command_line::Synopsis(kCaptureProgram).c_str());
  return command_line::kUsageExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  // No dialog box for a fault: a capture in a script must end with its exit code.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  CaptureOptions options;
  std::string error;
  if (!ParseCaptureOptions(argc, argv, pc::emulated::kMaxHeapBytes, pc::emulated::kMaxHeapBytes,
                           &options, &error)) {
    return Fail(error);
  }
  if (options.help || options.version) {
    const std::string text = options.help ? command_line::HelpText(kCaptureProgram)
                                          : command_line::VersionText(kCaptureProgram);
    return command_line::PrintAnswer(kCaptureProgram, text, command_line::kUsageExitCode);
  }
  std::unique_ptr<FrameSink> sink = OpenWindowsFrameSink(options, &error);
  if (sink == nullptr) return Fail(error);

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
