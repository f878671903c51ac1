// zorva.exe: the demo in a window on Windows, played until Escape is held.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "hosts/native/environment_setting.h"
#include "hosts/native/exit_codes.h"
#include "hosts/native/pacing.h"
#include "hosts/windows/arguments.h"
#include "hosts/windows/parent_console.h"
#include "hosts/windows/windows_pc.h"
#include "platform/emulated/machine.h"

namespace {

pc::view::Scaling ScalingSetting() {
  return pc::native::EnvironmentSetting("zorva", "ZORVA_SCALE", pc::view::Scaling::kSharp,
                                        pc::view::ParseScaling,
                                        "neither \"sharp\" nor \"whole\"; scaling sharply");
}

}  // namespace

// The demo takes no arguments; the command line is read only to answer --help and --version.
int main(int argc, char** argv) {
  // The console first, so that what the command line's answer or a setting's message says
  // reaches the prompt zorva.exe was started from.
  pc::windows::ParentConsole console;
  if (argc > 1) return pc::windows::AnswerArguments(argc, argv);
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const double frames_per_second = pc::native::FramesPerSecondSetting("zorva");
  const auto host =
      std::make_unique<pc::windows::WindowsPc>(frames_per_second, ScalingSetting(), console);
  if (!host->Open()) {
    std::fprintf(stderr, "zorva: cannot open a window; zorva-capture writes the frames to files\n");
    return pc::native::kNoDisplayExitCode;
  }
  // The program gets the process's environment, as DOS hands a program its own.
  pc::emulated::MachineConfig config;
  config.environment = _environ;
  const int exit_code = host->RunDemo(config);
  std::fflush(stdout);
  return exit_code;
}
