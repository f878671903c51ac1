#pragma once
// zorva.exe's command line: like zorva's, --help and --version only, from its own table.

namespace pc::windows {

// Answers a command line that has arguments, as pc::native::AnswerArguments does.
int AnswerArguments(int argc, const char* const* argv);

}  // namespace pc::windows
