#include "hosts/windows/arguments.h"

#include "hosts/native/arguments.h"
#include "hosts/native/exit_codes.h"

namespace pc::windows {

namespace {

using command_line::Entry;

constexpr Entry kKeys[] = {
    {"Escape",
     "held, ends the demo: the window closes and \"ZORVA demoja.\" is written to the console "
     "it was started from"},
    {"Alt+Enter, F11", "toggle borderless full screen"},
    {"Alt+F4", "closes the window, which ends the demo as Escape held does"},
    {"Ctrl+F5, PrintScreen",
     "save the frame on the screen as zorva-capture's PNG in the Pictures folder; with Shift, "
     "at the monitor's 4:3 shape, 1600 x 1200"},
    {"Pause", "holds the demo on its frame, as the PC's BIOS did, until a key that types"},
    {"Ctrl+Break, Ctrl+Pause, Ctrl+Scroll Lock",
     "set the break flag: the demo goes on, and after Escape the farewell line is followed by "
     "\"^C\" and the exit code is 255"},
    {"other keys", "go to the PC's keyboard as scan codes of set 1 at port 60h"},
};

constexpr Entry kConsole[] = {
    {"Ctrl-C, Ctrl-Break", "in the console it was started from, set the break flag"},
    {"closing the console", "or logging off, ends the demo as Escape held does"},
};

constexpr Entry kEnvironment[] = {
    native::kPaceVariable,
    command_line::kVariable87,
    {"ZORVA_SCALE",
     "sharp (the default: the largest 4:3 area, sharply scaled) or whole (whole multiples of "
     "320 x 200 only)"},
};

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
    "zorva",
    "Plays the zorva demo in a window until Escape is held: 320 x 200 pixels in 256 colours as "
    "a VGA showed them in mode 13h, at 70.086 frames a second. The demo itself takes no "
    "arguments.",
    native::kHelpAndVersion,
    kSections,
    nullptr,
};

}  // namespace

int AnswerArguments(int argc, const char* const* argv) {
  return native::AnswerArguments(kZorva, argc, argv);
}

}  // namespace pc::windows
