/*
 * Describes the program to its user in constant tables and hands them to the shared argument
 * answerer. The tables go through native::DemoSections into one Program, which AnswerArguments
 * passes on with the command line. The code here acts on none of the keys, signals or variables,
 * so a change in how they behave needs its text changed here as well.
 */
#include "hosts/term/arguments.h"

#include "hosts/native/arguments.h"
#include "hosts/native/exit_codes.h"

namespace pc::term {

namespace {

using command_line::Entry;

// Neighbouring string literals are joined without a gap, so a piece that goes on in the next line
// ends with its own space.
constexpr Entry kKeys[] = {
    {"Escape",
     "held, ends the demo: the terminal is given back as it was and \"ZORVA demoja.\" is "
     "written there. Without the kitty keyboard protocol, a lone Escape counts once 0.1 s pass "
     "with nothing after it, and is held for 0.25 s"},
    {"Ctrl-C",
     "sets the break flag: the demo goes on, and after Escape the farewell line is followed by "
     "\"^C\" and the exit code is 255; so do Ctrl+Pause and Ctrl+Break"},
    {"Ctrl-Z", "gives the terminal back and stops; fg takes it again and goes on"},
    native::kPauseKey,
    {"other keys",
     "go to the PC's keyboard as scan codes of set 1 at port 60h: with the kitty keyboard "
     "protocol, pressed and released as on the keyboard; else each held for 0.25 s"},
};

// A shell reports death by a signal as 128 plus its number: SIGQUIT is 3, hence 131, and SIGALRM
// is 14, hence 142.
constexpr Entry kSignals[] = {
    {"SIGINT", "(Ctrl-C) sets the break flag"},
    {"SIGTERM, SIGHUP", "end the demo as Escape held does"},
    {"SIGTSTP, SIGCONT", "(Ctrl-Z, fg) give the terminal back while stopped, and take it again"},
    {"SIGWINCH", "the terminal's new size: the picture is fitted to it and drawn afresh"},
    {"SIGQUIT",
     "(Ctrl-\\) gives the terminal back, then ends the program as SIGQUIT does (the shell sees "
     "131); so do the other signals whose default action ends a process: SIGUSR1, SIGUSR2, "
     "SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGXCPU, SIGXFSZ, SIGSTKFLT and the real-time "
     "signals, each with the status 128 plus its number"},
};

// Of xterm's 256 colours, the 240 named below leave out the first 16, which terminals often let
// the user change: a cube of 6 × 6 × 6 = 216 and 24 greys.
constexpr Entry kEnvironment[] = {
    native::kPaceVariable,
    command_line::kVariable87,
    {"ZORVA_TERM_PIXELS",
     "kitty (kitty graphics), sixel or cells: how the picture is drawn; by default kitty "
     "graphics where the terminal answers their query, else sixel where its device attributes "
     "list it, else cells; inside tmux or GNU screen cells, since their answers say nothing of the "
     "terminal outside, and on a console without images (TERM linux, cons25, wsvt25, vt100, "
     "vt102 or vt220). An image needs the terminal's size in pixels: without it, cells"},
    {"ZORVA_TERM_COLOURS",
     "truecolour, 256 (the 240 colours of the xterm cube and greys) or 16; by default truecolour "
     "where COLORTERM is truecolor or 24bit, 256 where TERM has 256color, else 16"},
    {"ZORVA_TERM_SYMBOLS",
     "the blocks each cell is drawn with: halves (the default: a half block, two square "
     "pixels a cell), quadrants or sextants (where the font has them)"},
    {"ZORVA_TERM_STATS",
     "1: at the end, one line on standard error with the frames shown and skipped, the bytes a "
     "frame, and the frames due and the seconds they took; 0 (the default): none"},
    {"TERM, COLORTERM", "what the terminal is; TERM unset or dumb cannot show the picture"},
};

// Where ExitCodeEntry is used, the code is a template argument, so it must be a compile-time
// constant.
constexpr Entry kExitStatus[] = {
    command_line::ExitCodeEntry<kEndExitCode>("Escape held, SIGTERM or SIGHUP"),
    native::kUsageExit,
    command_line::ExitCodeEntry<native::kNoDisplayExitCode>(
        "standard output is not a terminal, or TERM is unset or dumb"),
    native::kHeapExit,
    native::kBreakExit,
};

// The four tables hold the same Entry type, so their order in this call is what tells them apart.
constexpr auto kSections = native::DemoSections(kKeys, kSignals, kEnvironment, kExitStatus);

// The 70.086 is VGA's 25.175 MHz pixel clock over 800 × 449 dots a frame. At 4:3, a pixel of 320 ×
// 200 is 1.2 times as tall as it is wide.
constexpr command_line::Program kZorvaTerm = {
    "zorva-term",
    "Plays the zorva demo in the terminal it runs in until Escape is held: 320 x 200 pixels in "
    "256 colours as a VGA showed them in mode 13h, at 70.086 frames a second, drawn in "
    "blocks or as a sixel or kitty image at the monitor's 4:3 shape. The demo itself "
    "takes no arguments.",
    native::kHelpAndVersion,
    kSections,
    "6 zorva-term",
};

}  // namespace

int AnswerArguments(int argc, const char* const* argv) {
  return native::AnswerArguments(kZorvaTerm, argc, argv);
}

}  // namespace pc::term
