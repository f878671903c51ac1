#pragma once
// The command lines of the native programs, in the GNU form: each program has one table of the
// options it takes, and its parser, its one-line synopsis and its --help are all made from it, so
// that what the help says and what the parser accepts cannot differ. --version is the same in all.
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace command_line {

// How an option stands in the synopsis.
enum class Use {
  kRequired,  // always given: "--frames A[..B]"
  kOptional,  // "[--step N]"
  kAlone,     // given alone, instead of a run: --help, --version; not in the synopsis
};

struct Option {
  int id;             // what the program's parser makes of it, the value of its own enum
  const char* name;   // "--frames", or a one-letter form such as "-o"
  const char* alias;  // a one-letter form beside a long name ("-h" for --help), or nullptr
  const char* value;  // the value's name ("A[..B]"), or nullptr where the option takes none
  Use use;
  const char* help;  // what it does, for --help
};

// What --help and --version do, as every program's help says it.
inline constexpr char kHelpDoes[] = "display this help and exit";
inline constexpr char kVersionDoes[] = "output version information and exit";

// A row of one of the help's further sections: a key, a variable, an exit code.
struct Entry {
  const char* term;
  const char* text;
};

// The exit code of a command line that a program does not take, as GNU programs have it.
inline constexpr int kUsageExitCode = 2;

// An exit code in decimal, for its row in the help: made from the constant that the program ends
// with, so that the help cannot name another.
template <int kCode>
inline constexpr auto kExitCodeTerm = [] {
  static_assert(kCode >= 0 && kCode <= 255, "an exit code is one byte");
  std::array<char, 4> term{};  // three digits at most, then the terminating zero
  const int digits = kCode >= 100 ? 3 : kCode >= 10 ? 2 : 1;
  for (int i = digits - 1, rest = kCode; i >= 0; --i, rest /= 10)
    term[i] = static_cast<char>('0' + rest % 10);
  return term;
}();

// The help's row for exit code kCode.
template <int kCode>
constexpr Entry ExitCodeEntry(const char* text) {
  return {kExitCodeTerm<kCode>.data(), text};
}

// Variable 87, which every native program hands on to the demo with the rest of its environment.
inline constexpr Entry kVariable87 = {
    "87",
    "the numeric start-up's setting: unset, the tables are computed in the build's 80-bit long "
    "double where it has one; Y or y uses it without probing; any other value takes the integer "
    "emulation, which gives the same tables. "
#ifdef _WIN32
    "In a command prompt: set 87=N"};
#else
    "A POSIX shell cannot set it: use env, as in env 87=N"};
#endif

struct Section {
  const char* title;  // "Environment"
  std::span<const Entry> entries;
};

struct Program {
  const char* name;
  const char* summary;  // what it does, after the synopsis
  std::span<const Option> options;
  std::span<const Section> sections;
  const char* manual;  // "1 zorva-capture", the manual page the help sends readers to, or nullptr
  const char* operands = nullptr;  // what follows the options in the synopsis, if anything
};

// The option that argument names, or nullptr where it names none.
const Option* FindOption(const Program& program, std::string_view argument);

// "zorva-capture --frames A[..B] [--step N] ...": the program name, the options of a run and the
// operands.
std::string Synopsis(const Program& program);

// The text of --help: usage, summary, the options and the further sections, each line at most
// kHelpColumns long.
std::string HelpText(const Program& program);
inline constexpr std::size_t kHelpColumns = 80;

// The text of --version: "zorva-capture (zorva) 1.0.0", the name alone for zorva itself.
std::string VersionText(const Program& program);

// Writes the help or the version to standard output and gives 0. Where it cannot all be written
// (a full disk, a closed stream), says so in one line on standard error and gives
// failure_exit_code instead, as GNU programs do: a script must not take a lost help for one shown.
int PrintAnswer(const Program& program, const std::string& text, int failure_exit_code);

}  // namespace command_line
