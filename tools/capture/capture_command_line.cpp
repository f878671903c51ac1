/*
 * Turns argv into capture options, or prints the answer that replaces the run and hands back its
 * exit code.
 */
#include "tools/capture/capture_command_line.h"

#include <cstdio>

#include "platform/emulated/machine.h"

bool ReadCaptureCommandLine(int argc, char** argv, CaptureOptions* options, int* exit_code) {
  std::string error;
  // The heap limit is passed twice, as default and as maximum, so a run without --heap gets the
  // largest heap.
  if (!ParseCaptureOptions(argc, argv, pc::emulated::kMaxHeapBytes, pc::emulated::kMaxHeapBytes,
                           options, &error)) {
    *exit_code = FailCapture(error);
    return false;
  }
  if (options->help || options->version) {
    const std::string text = options->help ? command_line::HelpText(kCaptureProgram)
                                           : command_line::VersionText(kCaptureProgram);
    *exit_code = command_line::PrintAnswer(kCaptureProgram, text, command_line::kUsageExitCode);
    return false;
  }
  return true;
}

// Only prints and returns the code; ending the tool is left to the caller.
int FailCapture(const std::string& problem) {
  std::fprintf(stderr, "zorva-capture: %s; usage: %s\n", problem.c_str(),
               command_line::Synopsis(kCaptureProgram).c_str());
  return command_line::kUsageExitCode;
}
