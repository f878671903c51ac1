#pragma once
// zorva's command line: the demo takes no arguments, but the program answers --help and --version.

namespace pc::sdl {

// Answers a command line that has arguments: the help or the version on standard output and 0,
// or for anything else one line on standard error and kUsageExitCode.
int AnswerArguments(int argc, const char* const* argv);

// Neither 0, 203 nor 255, which the program itself ends with, nor 69, the missing display's; the
// code zorva-capture gives a bad command line too.
inline constexpr int kUsageExitCode = 2;

}  // namespace pc::sdl
