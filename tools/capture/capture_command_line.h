#pragma once
// What both zorva-captures do with their command line before the run: the options read with the
// emulated PC's heap limits, and --help, --version or a usage problem answered on the console.
#include <string>

#include "tools/capture/capture_options.h"

// Reads argv into options. Where it asks for the help or the version, or is wrong, the answer is
// given and false returned, with exit_code what the tool ends with.
bool ReadCaptureCommandLine(int argc, char** argv, CaptureOptions* options, int* exit_code);

// One line on standard error that names the problem and gives the usage; the exit code for it.
int FailCapture(const std::string& problem);
