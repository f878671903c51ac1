#include "hosts/term/ending_signals.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>

#include "hosts/native/signals.h"

namespace pc::term {

namespace {

volatile std::sig_atomic_t g_ending_signal = 0;

void NoteEndingSignal(int signal_number) {
  g_ending_signal = signal_number;
}

// Besides the real-time signals, SIGRTMIN to SIGRTMAX, which glibc numbers at run time.
constexpr int kEndingSignals[] = {
    SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGXCPU, SIGXFSZ,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

}  // namespace

void WatchEndingSignals() {
  for (const int signal_number : kEndingSignals) {
    native::HandleSignal(signal_number, NoteEndingSignal, true);
  }
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    native::HandleSignal(signal_number, NoteEndingSignal, true);
  }
}

int EndingSignal() {
  return g_ending_signal;
}

void EndBySignal(int signal_number) {
  native::HandleSignal(signal_number, SIG_DFL, true);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  // Not reached: the default action of each of these signals ends the process.
  std::_Exit(128 + signal_number);
}

}  // namespace pc::term
