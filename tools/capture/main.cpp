// zorva-capture: runs the demo on the headless PC and writes the frames it shows.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "tools/capture/capture_command_line.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_to_sink.h"
#include "tools/capture/ending_signals.h"
#include "tools/capture/frame_sink.h"
#include "tools/capture/sink_factory.h"

namespace {

// A closed standard stream would lend its number to the first file the tool opens, and the
// program's text would then land among the frames. Each closed one is opened on /dev/null, which
// takes the lowest free number, so its own; for reading only, so that a write to it still fails
// as it would have, and frames or a help sent there are not taken for written.
void KeepStandardStreamsOpen() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) open("/dev/null", O_RDONLY);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KeepStandardStreamsOpen();
  RemoveTemporariesOnEndingSignals();
  // A file-size limit must fail a write, which is reported, rather than kill the tool with its
  // temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  CaptureOptions options;
  int exit_code = 0;
  if (!ReadCaptureCommandLine(argc, argv, &options, &exit_code)) return exit_code;
  // A closed or full standard output, or an encoder that stops, must not end the run.
  std::signal(SIGPIPE, SIG_IGN);
  std::string error;
  std::unique_ptr<FrameSink> sink = OpenFrameSink(options, &error);
  if (sink == nullptr) return FailCapture(error);
  return CaptureToSink(options, sink.get(), [] { usleep(100'000); });
}
