#pragma once
// How the tool ends when it is told to: by SIGTERM, SIGHUP, SIGINT or SIGQUIT from a user, a
// task manager or a service manager, or by SIGKILL, which nothing can catch. Either way nothing
// of the capture may go on or stay behind.
//
// - The processes the tool starts end with it: each is bound to it (PR_SET_PDEATHSIG), so the
//   kernel kills it once the tool is gone, however the tool went.
// - The files it writes have no name until they are complete (output_file.h), so the kernel
//   frees them too. Where the file system cannot make such a file, they have a temporary name,
//   which the handler of the catchable signals removes before the tool ends as that signal does.
#include <sys/types.h>

#include <csignal>
#include <string>

// Installs the handlers of the catchable signals that end the tool.
void RemoveTemporariesOnEndingSignals();

// Has the handlers remove path when they run; gives a number for ForgetTemporary, or -1 where the
// path cannot be held (too long, or too many).
int RememberTemporary(const std::string& path);
void ForgetTemporary(int number);

// Keeps the ending signals from this thread while it lives: for a step that must not be cut in
// two, such as giving a complete file its name.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// fork, with the child bound to this thread of the tool: it dies with it, and takes the ending
// signals' default actions, so that only the tool removes what it named. Gives what fork gives.
// The child of a process with threads may then call only what is async-signal-safe.
pid_t StartBoundChild();
