#include "tools/capture/ending_signals.h"

#include <limits.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The output, the list of a video's parts and up to 64 parts (--jobs), with room to spare.
constexpr int kMostTemporaries = 80;

// A handler may run on any thread, at any moment: each slot holds its own copy of the path, and
// is claimed by a compare-and-swap, so that neither side ever reads a path half written.
enum SlotState : int { kFree, kFilling, kHeld, kRemoving };
struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");
Slot slots[kMostTemporaries];

void EndBySignal(int signal_number) {
  for (Slot& slot : slots) {
    int held = kHeld;
    if (slot.state.compare_exchange_strong(held, kRemoving)) unlink(slot.path);
  }
  // Ends the tool as the signal does, once the handler returns and the signal is let through: the
  // shell and a service manager then see which signal it was.
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kEndingSignals) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

void RemoveTemporariesOnEndingSignals() {
  struct sigaction action {};
  action.sa_handler = EndBySignal;
  // One handler at a time on a thread: a second signal waits until the first has ended the tool.
  action.sa_mask = EndingSignalSet();
  action.sa_flags = SA_RESTART;
  for (int signal_number : kEndingSignals) sigaction(signal_number, &action, nullptr);
}

int RememberTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int number = 0; number < kMostTemporaries; ++number) {
    Slot& slot = slots[number];
    int free = kFree;
    if (!slot.state.compare_exchange_strong(free, kFilling)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(kHeld);
    return number;
  }
  return -1;
}

void ForgetTemporary(int number) {
  if (number < 0) return;
  // A slot that a handler has claimed stays so: the tool is ending.
  int held = kHeld;
  slots[number].state.compare_exchange_strong(held, kFree);
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t ending = EndingSignalSet();
  pthread_sigmask(SIG_BLOCK, &ending, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

pid_t StartBoundChild() {
  const pid_t parent = getpid();
  // No signal may reach the child before it has the default actions.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  const pid_t pid = fork();
  if (pid == 0) {
    for (int signal_number : kEndingSignals) std::signal(signal_number, SIG_DFL);
    // The death signal comes when the thread that forked ends, or its process; one that ended
    // before this line sent none, and the child has been handed to another parent.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return pid;
}
