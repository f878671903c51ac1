#pragma once
// The signals that a desktop sends the program. SIGINT (Ctrl-C in the terminal) is the PC's
// Ctrl-Break; SIGTERM and SIGHUP ask it to end, as closing its window does. The handlers only note
// the signal; the host acts on it at its next keyboard poll.

#include <csignal>

namespace pc::native {

// Installs handler for signal_number. With restart, the system calls it interrupts go on
// (SA_RESTART); without, they end with EINTR, so that a wait ends at once to look at it.
void HandleSignal(int signal_number, void (*handler)(int), bool restart);

// Whether a handler has set note since the last call; clears it.
bool TakeNote(volatile std::sig_atomic_t& note);

// Installs the handlers; SIGPIPE is ignored, so a closed standard output does not end the run.
void WatchSignals();

// Whether SIGINT came since the last call.
bool TakeInterrupt();

// Whether SIGTERM or SIGHUP has come.
bool EndRequested();

}  // namespace pc::native
