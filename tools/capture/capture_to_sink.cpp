#include "tools/capture/capture_to_sink.h"

#include <cstdio>
#include <string>

#include "tools/capture/capture_run.h"
#include "tools/capture/progress_line.h"

int CaptureToSink(const CaptureOptions& options, FrameSink* sink, void (*pause)()) {
  const std::uint32_t wanted = WantedFrames(options);
  ProgressLine progress(stderr, wanted);
  // Where the frames go to standard output, the program's own goes with its console.
  std::FILE* program_output = options.output == kStandardOutputName ? stderr : stdout;
  const CaptureRun run = RunCapture(options, sink, program_output, [&](std::uint32_t captured) {
    progress.Update(sink->FramesDone(captured));
  });
  std::string error;
  bool finished = false;
  if (!run.write_failed && run.captured == wanted) {
    // Where others still encode, the line goes on telling how far they are.
    while (sink->Busy()) {
      progress.Update(sink->FramesDone(run.captured));
      pause();
    }
    finished = sink->Finish(&error);
  }
  progress.Clear();
  std::fputs(run.console_text.c_str(), stderr);

  if (run.write_failed || (run.captured == wanted && !finished)) {
    std::fprintf(stderr, "zorva-capture: %s\n", (run.write_failed ? run.error : error).c_str());
    return command_line::kUsageExitCode;
  }
  return run.exit_code;
}
