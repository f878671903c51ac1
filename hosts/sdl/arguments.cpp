/*
 * Holds the text of the program's help as constant tables and hands it, with the command line, to
 * the answering code in hosts/native. The tables for keys, signals, environment and exit status
 * are joined into kSections, which kZorva carries along with the program's name. Entries shared
 * with other code come from native and command_line; the others are written out here.
 */
#include "hosts/sdl/arguments.h"

#include "hosts/native/arguments.h"
#include "hosts/native/exit_codes.h"
#include "hosts/sdl/x11_desktop.h"

namespace pc::sdl {

namespace {

using command_line::Entry;

constexpr Entry kKeys[] = {
    {"Escape",
     "held, ends the demo: the window closes and \"ZORVA demoja.\" is written to the "
     "terminal"},
    native::kFullScreenKeys,
    {"Ctrl+F5, PrintScreen",
     "save the frame on the screen as zorva-capture's PNG in the pictures folder; with Shift, "
     "at the monitor's 4:3 shape, 1600 x 1200"},
    native::kPauseKey,
    native::kBreakKeys,
    native::kOtherKeys,
};

// This text has to agree with WatchSignals, which notes SIGTERM and SIGHUP in one flag and SIGINT
// in another.
constexpr Entry kSignals[] = {
    {"SIGINT", "(Ctrl-C in the terminal) sets the break flag, as Ctrl+Break does"},
    {"SIGTERM, SIGHUP",
     "end the demo as Escape held does, as does closing the window or its destruction"},
};

constexpr Entry kEnvironment[] = {
    native::kPaceVariable,
    command_line::kVariable87,
    native::kScaleVariable,
    {"ZORVA_VSYNC",
     "on (the default: the newest due frame once a display refresh, without a tear line where "
     "the display can sync) or off (each frame as soon as it is composed)"},
    {"ZORVA_WINDOW_STATS",
     "set to 1: at the end, one line on standard error with the frames due, shown and left out"},
    {"XDG_PICTURES_DIR",
     "where screenshots go (else as user-dirs.dirs says, else the home folder)"},
    {"SDL_RENDER_DRIVER", "chooses SDL's renderer by hand"},
};

// The codes are template arguments, so each must be a compile-time constant.
constexpr Entry kExitStatus[] = {
    command_line::ExitCodeEntry<kEndExitCode>("Escape held, the window closed, SIGTERM or SIGHUP"),
    native::kUsageExit,
    command_line::ExitCodeEntry<native::kNoDisplayExitCode>(
        "no window can be opened (no display, or a Wayland one without an input seat)"),
    command_line::ExitCodeEntry<kDisplayLostExitCode>(
        "the X11 or Wayland display went away during the run"),
    native::kHeapExit,
    native::kBreakExit,
};

// Being constexpr, this needs the four tables to be constexpr and to stand above it.
constexpr auto kSections = native::DemoSections(kKeys, kSignals, kEnvironment, kExitStatus);

constexpr command_line::Program kZorva = {
    "zorva", native::kWindowDescription, native::kHelpAndVersion, kSections, "6 zorva",
};

}  // namespace

int AnswerArguments(int argc, const char* const* argv) {
  return native::AnswerArguments(kZorva, argc, argv);
}

}  // namespace pc::sdl
