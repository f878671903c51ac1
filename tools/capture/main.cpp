// zorva-capture: runs the demo on the headless PC and writes the frames it shows.
#include <fcntl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/emulated/machine.h"
#include "platform/headless/headless_pc.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/frame_sink.h"

namespace {

constexpr int kUsageExitCode = 2;
constexpr std::uint8_t kEscapeMakeCode = 0x01;

// A closed standard stream would lend its number to the first file the tool opens, and the
// program's text would then land among the frames. Each closed one is opened on /dev/null, which
// takes the lowest free number, so its own.
void KeepStandardStreamsOpen() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) open("/dev/null", O_RDWR);
  }
}

int Fail(const std::string& problem) {
  std::fprintf(stderr, "zorva-capture: %s; %s\n", problem.c_str(), kCaptureUsage);
  return kUsageExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  KeepStandardStreamsOpen();
  // A file-size limit must fail a write, which is reported, rather than kill the tool with its
  // temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  CaptureOptions options;
  std::string error;
  if (!ParseCaptureOptions(argc, argv, pc::emulated::kMaxHeapBytes, pc::emulated::kMaxHeapBytes,
                           &options, &error)) {
    return Fail(error);
  }
  if (options.help) {
    std::printf("%s\n", kCaptureUsage);
    return 0;
  }
  std::unique_ptr<FrameSink> sink = OpenFrameSink(options, &error);
  if (sink == nullptr) return Fail(error);

  // A closed or full standard output must not end the run.
  std::signal(SIGPIPE, SIG_IGN);

  // The program's environment holds only what it reads: variable 87.
  std::string variable_87;
  const char* environment[] = {nullptr, nullptr};
  if (const char* value = std::getenv("87"); value != nullptr) {
    variable_87 = std::string("87=") + value;
    environment[0] = variable_87.c_str();
  }
  pc::emulated::MachineConfig config;
  config.heap_bytes = options.heap_bytes;
  config.environment = environment;

  pc::headless::HeadlessPc pc;
  pc.output_sink = [](char c) { std::fputc(c, stdout); };
  pc.console_sink = [](char c) {
    if (c != '\r') std::fputc(c, stderr);
  };
  std::uint32_t captured = 0;
  bool write_failed = false;
  pc.at_poll = [&](std::uint32_t frame) {
    if (frame >= options.first_frame && !write_failed) {
      const CapturedFrame shot{frame, pc::emulated::FrameBuffer(), pc::emulated::machine().dac};
      write_failed = !sink->Write(shot, &error);
      if (!write_failed) ++captured;
    }
    if (options.has_break && frame == options.break_frame) pc::emulated::PressCtrlBreak();
    // Escape is held from the last frame's poll on; a failed write ends the run early.
    if (frame == options.last_frame || write_failed) pc::emulated::KeyDown(kEscapeMakeCode, 27);
  };
  const int exit_code = pc.RunDemo(config);
  std::fflush(stdout);

  if (write_failed) {
    std::fprintf(stderr, "zorva-capture: %s\n", error.c_str());
    return kUsageExitCode;
  }
  const std::uint32_t wanted = options.last_frame - options.first_frame + 1;
  if (captured == wanted && !sink->Finish(&error)) {
    std::fprintf(stderr, "zorva-capture: %s\n", error.c_str());
    return kUsageExitCode;
  }
  return exit_code;
}
