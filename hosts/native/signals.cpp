#include "hosts/native/signals.h"

#include <csignal>

namespace pc::native {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
volatile std::sig_atomic_t g_end_requested = 0;

void NoteInterrupt(int) {
  g_interrupted = 1;
}
void NoteEndRequest(int) {
  g_end_requested = 1;
}

void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void WatchSignals() {
  Handle(SIGINT, NoteInterrupt);
  Handle(SIGTERM, NoteEndRequest);
  Handle(SIGHUP, NoteEndRequest);
  Handle(SIGPIPE, SIG_IGN);
}

bool TakeInterrupt() {
  if (g_interrupted == 0) return false;
  g_interrupted = 0;
  return true;
}

bool EndRequested() {
  return g_end_requested != 0;
}

}  // namespace pc::native
