// zorva: the demo in a desktop window, played until Escape is held.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "hosts/sdl/arguments.h"
#include "hosts/sdl/pacing.h"
#include "hosts/sdl/sdl_pc.h"
#include "hosts/sdl/signals.h"
#include "hosts/sdl/terminal.h"
#include "platform/emulated/machine.h"
#include "platform/vga.h"

extern char** environ;

namespace {

// Neither 0, 203 nor 255, which the program itself ends with; EX_UNAVAILABLE of sysexits.h.
constexpr int kNoWindowExitCode = 69;

double FramesPerSecondSetting() {
  double frames_per_second = kVgaFramesPerSecond;
  const char* value = std::getenv("ZORVA_FPS");
  if (value != nullptr && !pc::sdl::ParseFramesPerSecond(value, &frames_per_second)) {
    std::fprintf(stderr,
                 "zorva: ZORVA_FPS=\"%s\" is not a number of frames a second (a positive number, "
                 "or 0 for as fast as possible); playing at %.3f\n",
                 value, kVgaFramesPerSecond);
  }
  return frames_per_second;
}

pc::view::Scaling ScalingSetting() {
  pc::view::Scaling scaling = pc::view::Scaling::kSharp;
  const char* value = std::getenv("ZORVA_SCALE");
  if (value != nullptr && !pc::view::ParseScaling(value, &scaling)) {
    std::fprintf(stderr,
                 "zorva: ZORVA_SCALE=\"%s\" is neither \"sharp\" nor \"whole\"; scaling sharply\n",
                 value);
  }
  return scaling;
}

}  // namespace

// The demo takes no arguments; the command line is read only to answer --help and --version.
int main(int argc, char** argv) {
  if (argc > 1) return pc::sdl::AnswerArguments(argc, argv);
  pc::sdl::WatchSignals();
  const double frames_per_second = FramesPerSecondSetting();
  pc::sdl::TerminalConsole console;
  const auto host = std::make_unique<pc::sdl::SdlPc>(frames_per_second, ScalingSetting(), console);
  const char* problem = "";
  if (!host->Open(&problem)) {
    std::fprintf(
        stderr, "zorva: cannot open a window: %s; use zorva-capture to write the frames to files\n",
        problem);
    return kNoWindowExitCode;
  }
  // The program gets the process's environment, as DOS hands a program its own.
  pc::emulated::MachineConfig config;
  config.environment = environ;
  const int exit_code = host->RunDemo(config);
  std::fflush(stdout);
  return exit_code;
}
