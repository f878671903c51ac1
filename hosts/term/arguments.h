#pragma once
// zorva-term's command line: the demo takes no arguments, but the program answers --help and
// --version.

namespace pc::term {

// Answers a command line that has arguments: the help or the version on standard output and 0,
// or for anything else one line on standard error and command_line::kUsageExitCode.
int AnswerArguments(int argc, const char* const* argv);

}  // namespace pc::term
