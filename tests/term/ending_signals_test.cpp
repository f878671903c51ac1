// The signals that end zorva-term once it has given the terminal back: each is noted rather than
// ending the process, and then ends it as its default action does.
#include "hosts/term/ending_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <vector>

namespace {

// What a user can send that would end the program at once, the keyboard's Ctrl-\ first.
std::vector<int> SignalsThatEndAProcess() {
  std::vector<int> signals = {SIGQUIT,   SIGUSR1,  SIGUSR2,      SIGALRM, SIGVTALRM,
                              SIGPROF,   SIGIO,    SIGXCPU,      SIGXFSZ, SIGPWR,
                              SIGSTKFLT, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
  return signals;
}

void DefaultActions() {
  for (const int signal_number : SignalsThatEndAProcess()) std::signal(signal_number, SIG_DFL);
}

TEST(EndingSignals, EachIsNotedInsteadOfEndingTheProcess) {
  pc::term::WatchEndingSignals();
  for (const int signal_number : SignalsThatEndAProcess()) {
    raise(signal_number);  // without a handler, the end of this test program
    EXPECT_EQ(pc::term::EndingSignal(), signal_number) << strsignal(signal_number);
  }
  DefaultActions();
}

// In the death test's process: with the handler installed and the signal masked, as they may be
// where the host ends the run, and no core where the signal would dump one.
[[noreturn]] void EndWatchedAndMasked(int signal_number) {
  const rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  pc::term::WatchEndingSignals();
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_BLOCK, &only, nullptr);
  pc::term::EndBySignal(signal_number);
}

// Not through the handler, which would only note it again, and not held by the mask.
TEST(EndingSignals, EndBySignalEndsTheProcessAsTheSignalDoes) {
  for (const int signal_number : SignalsThatEndAProcess()) {
    EXPECT_EXIT(EndWatchedAndMasked(signal_number), ::testing::KilledBySignal(signal_number), "")
        << strsignal(signal_number);
  }
}

}  // namespace
