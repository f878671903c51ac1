/*
 * Turns signals into flags that ordinary code reads later: a handler does no more than store to a
 * sig_atomic_t, which may be done at whatever point the signal lands.
 */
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

}  // namespace

void HandleSignal(int signal_number, void (*handler)(int), bool restart) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = restart ? SA_RESTART : 0;
  sigaction(signal_number, &action, nullptr);
}

void WatchSignals() {
  HandleSignal(SIGINT, NoteInterrupt, true);
  HandleSignal(SIGTERM, NoteEndRequest, true);
  HandleSignal(SIGHUP, NoteEndRequest, true);
  HandleSignal(SIGPIPE, SIG_IGN, true);
}

bool TakeNote(volatile std::sig_atomic_t& note) {
  if (note == 0) return false;
  // Several SIGINTs between two calls count as one.
  note = 0;
  return true;
}

bool TakeInterrupt() {
  return TakeNote(g_interrupted);
}

// This flag is not cleared by reading: once the end is asked for, each later call says so.
bool EndRequested() {
  return g_end_requested != 0;
}

}  // namespace pc::native
