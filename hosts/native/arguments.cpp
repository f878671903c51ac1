/*
 * Looks the single argument up in the program's own table, builds the matching text and leaves
 * printing to PrintAnswer, whose result becomes the exit code.
 */
#include "hosts/native/arguments.h"

#include <cstdio>
#include <string>

#include "hosts/native/quoted.h"

namespace pc::native {

int AnswerArguments(const command_line::Program& program, int argc, const char* const* argv) {
  // argv[1] is read only when argc is 2, the program name and one argument; any other count leaves
  // option null.
  const command_line::Option* option =
      argc == 2 ? command_line::FindOption(program, argv[1]) : nullptr;
  if (option == nullptr) {
    const std::string problem =
        argc == 2 ? "unknown option " + Quoted(argv[1]) : "one option at most";
    std::fprintf(stderr, "%s: %s; the demo takes no arguments, only --help or --version\n",
                 program.name, problem.c_str());
    return command_line::kUsageExitCode;
  }
  const std::string text = static_cast<AloneOption>(option->id) == AloneOption::kHelp
                               ? command_line::HelpText(program)
                               : command_line::VersionText(program);
  return command_line::PrintAnswer(program, text, command_line::kUsageExitCode);
}

}  // namespace pc::native
