/*
 * Holds the Windows program's help as constant tables of entries, grouped into titled sections and
 * gathered in one program description that AnswerArguments hands to the native code. The tables
 * only describe behaviour, so a change to the keys or exit codes elsewhere needs its wording
 * changed here too.
 */
#include "hosts/windows/arguments.h"

#include "hosts/native/arguments.h"
#include "hosts/native/exit_codes.h"

namespace pc::windows {

namespace {

using command_line::Entry;

// The native:: entries are constants defined outside this file, so rewording one there changes
// this text as well.
constexpr Entry kKeys[] = {
    {"Escape",
     "held, ends the demo: the window closes and \"ZORVA demoja.\" is written to the console "
     "it was started from"},
    native::kFullScreenKeys,
    {"Alt+F4", "closes the window, which ends the demo as Escape held does"},
    {"Ctrl+F5, PrintScreen",
     "save the frame on the screen as zorva-capture's PNG in the Pictures folder; with Shift, "
     "at the monitor's 4:3 shape, 1600 x 1200"},
    native::kPauseKey,
    native::kBreakKeys,
    native::kOtherKeys,
};

constexpr Entry kConsole[] = {
    {"Ctrl-C, Ctrl-Break", "in the console it was started from, set the break flag"},
    {"closing the console", "or logging off, ends the demo as Escape held does"},
};

constexpr Entry kEnvironment[] = {
    native::kPaceVariable,
    command_line::kVariable87,
    native::kScaleVariable,
};

// Where ExitCodeEntry is used, the code is a template argument taken from the program's own
// constant, so no number is typed here that could drift from it.
constexpr Entry kExitStatus[] = {
    command_line::ExitCodeEntry<kEndExitCode>("Escape held, or the window closed"),
    native::kUsageExit,
    command_line::ExitCodeEntry<native::kNoDisplayExitCode>("no window can be opened"),
    native::kHeapExit,
    native::kBreakExit,
};

constexpr command_line::Section kSections[] = {{"Keys", kKeys},
                                               {"Console", kConsole},
                                               {"Environment", kEnvironment},
                                               {"Exit status", kExitStatus}};

constexpr command_line::Program kZorva = {
    "zorva", native::kWindowDescription, native::kHelpAndVersion, kSections, nullptr,
};

}  // namespace

int AnswerArguments(int argc, const char* const* argv) {
  return native::AnswerArguments(kZorva, argc, argv);
}

}  // namespace pc::windows
