#pragma once
// The signals that the terminal's job control and size changes send: SIGTSTP (Ctrl-Z), SIGCONT
// (fg, bg, or any continue after a stop) and SIGWINCH. As with the other signals
// (hosts/native/signals.h), the handlers only note them; the host acts at its next chance.

namespace pc::term {

void WatchJobSignals();

// Whether each came since the last call.
bool TakeSuspendRequest();
bool TakeContinue();
bool TakeResize();

// Stops the process as SIGTSTP's default action does, and returns once it is continued.
void StopUntilContinued();

}  // namespace pc::term
