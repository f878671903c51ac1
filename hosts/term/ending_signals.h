#pragma once
// The signals whose default action ends the process and that the program has no other use for:
// Ctrl-\ sends SIGQUIT, and kill any of the others. Each would end the process at once, leaving
// the terminal raw, on the alternate screen, its cursor hidden. Their handler only notes the
// signal (as hosts/native/signals.h does for the others); the host gives the terminal back, and
// then the signal is raised again with its default action, so that the process ends as it would
// have: the shell sees the same status (128 + the signal's number), and a core is dumped where
// the signal makes one.
//
// Left alone are the signals that the program's own faults raise (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGABRT, SIGTRAP, SIGSYS): a handler cannot go on after one of them, the state it would
// give the terminal back with is not to be trusted, and the sanitizers answer some of them.

namespace pc::term {

void WatchEndingSignals();

// The last of these signals that came, or 0 where none has.
int EndingSignal();

// Ends the process by signal_number's default action, whatever handler or mask it had.
[[noreturn]] void EndBySignal(int signal_number);

}  // namespace pc::term
