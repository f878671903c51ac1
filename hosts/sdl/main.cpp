// zorva: the demo in a desktop window, played until Escape is held.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "hosts/native/environment_setting.h"
#include "hosts/native/exit_codes.h"
#include "hosts/native/pacing.h"
#include "hosts/native/signals.h"
#include "hosts/native/terminal_console.h"
#include "hosts/sdl/arguments.h"
#include "hosts/sdl/refresh_schedule.h"
#include "hosts/sdl/sdl_pc.h"
#include "platform/emulated/machine.h"

extern char** environ;

namespace {

pc::view::Scaling ScalingSetting() {
  return pc::native::EnvironmentSetting("zorva", "ZORVA_SCALE", pc::view::Scaling::kSharp,
                                        pc::view::ParseScaling,
                                        "neither \"sharp\" nor \"whole\"; scaling sharply");
}

// ParseVsync compares the whole text, case included, so "ON" and "1" are refused.
bool VsyncSetting() {
  return pc::native::EnvironmentSetting(
      "zorva", "ZORVA_VSYNC", true, pc::sdl::ParseVsync,
      "neither \"on\" nor \"off\"; showing the newest frame once a display refresh");
}

// Prints the figures for the exact value "1"; unset, empty or "01" prints nothing. The line goes
// to standard error, apart from what the program wrote to standard output.
void ReportFigures(const pc::sdl::SdlPc& host) {
  const char* value = std::getenv("ZORVA_WINDOW_STATS");
  if (value == nullptr || std::strcmp(value, "1") != 0) return;
  // DescribeFigures is given this size and cuts a longer line to 255 characters.
  char line[256];
  pc::sdl::DescribeFigures(host.schedule(), line, sizeof line);
  std::fprintf(stderr, "zorva: %s\n", line);
}

}  // namespace

// The demo takes no arguments; the command line is read only to answer --help and --version.
int main(int argc, char** argv) {
  // Answered before a window is opened, so --help works without a display.
  if (argc > 1) return pc::sdl::AnswerArguments(argc, argv);
  pc::native::WatchSignals();
  const double frames_per_second = pc::native::FramesPerSecondSetting("zorva");
  // The console cannot be copied, so the host is handed this very object. Declared before host, it
  // is destroyed after it.
  pc::native::TerminalConsole console;
  const auto host = std::make_unique<pc::sdl::SdlPc>(frames_per_second, ScalingSetting(),
                                                     VsyncSetting(), console);
  const char* problem = "";
  if (!host->Open(&problem)) {
    std::fprintf(stderr,
                 "zorva: cannot open a window: %s; zorva-term plays the demo in a terminal, and "
                 "zorva-capture writes the frames to files\n",
                 problem);
    return pc::native::kNoDisplayExitCode;
  }
  // The program gets the process's environment, as DOS hands a program its own.
  pc::emulated::MachineConfig config;
  config.environment = environ;
  // The exit code is kept until the figures are out, and host must still exist then, as its
  // schedule holds them.
  const int exit_code = host->RunDemo(config);
  // Standard output may be buffered: flushed here, the program's text comes before the figures
  // where both streams go to one place.
  std::fflush(stdout);
  ReportFigures(*host);
  return exit_code;
}
