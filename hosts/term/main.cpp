// zorva-term: the demo in the terminal it runs in, played until Escape is held.
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "hosts/native/exit_codes.h"
#include "hosts/native/pacing.h"
#include "hosts/native/signals.h"
#include "hosts/native/terminal_console.h"
#include "hosts/term/arguments.h"
#include "hosts/term/display_settings.h"
#include "hosts/term/ending_signals.h"
#include "hosts/term/job_signals.h"
#include "hosts/term/term_pc.h"
#include "hosts/term/terminal_session.h"
#include "platform/emulated/machine.h"

extern char** environ;

namespace {

// Why the picture cannot be shown, and what to do about it; a null problem where it can be.
// Nothing has been written to standard output then, so a redirection to a file leaves it empty.
struct NoTerminal {
  const char* problem;
  const char* remedy;  // what comes before the pointer to zorva-capture, or ""
};
constexpr char kUseCapture[] = "use zorva-capture to write the frames to files";

NoTerminal WhyNoTerminal() {
  if (!isatty(STDOUT_FILENO))
    return {"standard output is not a terminal", "run it in a terminal, or "};
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    return {"TERM is not set, so the kind of terminal is not known",
            "set it to the terminal's name (as in TERM=xterm-256color), or "};
  }
  if (std::strcmp(term, "dumb") == 0) {
    return {"the terminal is dumb (TERM=dumb): it cannot draw",
            "run it in a terminal that can, or "};
  }
  return {nullptr, ""};
}

void ReportFigures(const pc::term::TermPc& host) {
  const pc::term::OutputFigures& figures = host.figures();
  const std::uint64_t shown = figures.frames_shown;
  std::fprintf(stderr,
               "zorva-term: %" PRIu64 " frames shown, %" PRIu64 " skipped, %" PRIu64
               " bytes, %" PRIu64 " bytes a frame, keys by %s, drawn as %s, %" PRIu64
               " frames due in %.3f s\n",
               shown, figures.frames_skipped, figures.frame_bytes,
               shown > 0 ? figures.frame_bytes / shown : 0,
               host.kitty_keys() ? "the kitty protocol" : "characters", host.drawn_as(),
               figures.frames_due, figures.last_poll - figures.first_poll);
}

}  // namespace

// The demo takes no arguments; the command line is read only to answer --help and --version.
int main(int argc, char** argv) {
  if (argc > 1) return pc::term::AnswerArguments(argc, argv);
  NoTerminal no_terminal = WhyNoTerminal();
  pc::term::TerminalSession session;
  if (no_terminal.problem == nullptr) session.Open(&no_terminal.problem);
  if (no_terminal.problem != nullptr) {
    std::fprintf(stderr, "zorva-term: %s; %s%s\n", no_terminal.problem, no_terminal.remedy,
                 kUseCapture);
    return pc::native::kNoDisplayExitCode;
  }
  // Every message about the settings comes before the terminal is taken over.
  const double frames_per_second = pc::native::FramesPerSecondSetting("zorva-term");
  const pc::term::DisplaySettings settings = pc::term::DisplaySettingsFromEnvironment();
  const bool report_figures = pc::term::FiguresSettingFromEnvironment();
  pc::native::WatchSignals();
  pc::term::WatchJobSignals();
  pc::term::WatchEndingSignals();
  pc::native::TerminalConsole console;
  const auto host =
      std::make_unique<pc::term::TermPc>(frames_per_second, settings, session, console);
  // The program gets the process's environment, as DOS hands a program its own.
  pc::emulated::MachineConfig config;
  config.environment = environ;
  const int exit_code = host->RunDemo(config);
  // One that came as the terminal was given back at the end.
  if (const int ending = pc::term::EndingSignal(); ending != 0) pc::term::EndBySignal(ending);
  std::fflush(stdout);
  if (report_figures) ReportFigures(*host);
  return exit_code;
}
