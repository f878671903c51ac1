/*
 * Turns job control and resize signals into flags that the host polls, and stops the process on
 * request by giving SIGTSTP its default action for the length of one raise.
 */
#include "hosts/term/job_signals.h"

#include <csignal>

#include "hosts/native/signals.h"

namespace pc::term {

namespace {

volatile std::sig_atomic_t g_suspend = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_resized = 0;

void NoteSuspend(int) {
  g_suspend = 1;
}
void NoteContinue(int) {
  g_continued = 1;
}
void NoteResize(int) {
  g_resized = 1;
}

}  // namespace

void WatchJobSignals() {
  native::HandleSignal(SIGTSTP, NoteSuspend, false);
  native::HandleSignal(SIGCONT, NoteContinue, false);
  native::HandleSignal(SIGWINCH, NoteResize, false);
}

bool TakeSuspendRequest() {
  return native::TakeNote(g_suspend);
}
bool TakeContinue() {
  return native::TakeNote(g_continued);
}
bool TakeResize() {
  return native::TakeNote(g_resized);
}

void StopUntilContinued() {
  // With NoteSuspend still in place, the raise below would only set g_suspend again.
  native::HandleSignal(SIGTSTP, SIG_DFL, false);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  // A blocked SIGTSTP would stay pending, and raise would return without stopping.
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  // From here on, Ctrl-Z is noted for the host again.
  native::HandleSignal(SIGTSTP, NoteSuspend, false);
}

}  // namespace pc::term
