#include "hosts/term/job_signals.h"

#include <csignal>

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

// Without SA_RESTART, so that a wait for the terminal ends at once to look at the signal.
void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

bool Take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

void WatchJobSignals() {
  Handle(SIGTSTP, NoteSuspend);
  Handle(SIGCONT, NoteContinue);
  Handle(SIGWINCH, NoteResize);
}

bool TakeSuspendRequest() {
  return Take(g_suspend);
}
bool TakeContinue() {
  return Take(g_continued);
}
bool TakeResize() {
  return Take(g_resized);
}

void StopUntilContinued() {
  Handle(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  Handle(SIGTSTP, NoteSuspend);
}

}  // namespace pc::term
