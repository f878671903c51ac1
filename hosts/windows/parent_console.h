#pragma once
// The console on Windows. zorva.exe is a window program, which Windows starts without a console;
// started from a command prompt, it writes the demo's console text (the farewell) to that prompt's
// console, as the Linux window writes it to its terminal, and the program's standard output there
// too where it has none of its own. With no console to attach to, the text goes to standard error.
// Ctrl-C and Ctrl-Break in that console set the PC's break flag; closing the console asks the demo
// to end.
#include <windows.h>

namespace pc::windows {

class ParentConsole {
 public:
  ParentConsole();
  ~ParentConsole();
  ParentConsole(const ParentConsole&) = delete;
  ParentConsole& operator=(const ParentConsole&) = delete;

  // Writes one character; a failed write is ignored, as the console never fails.
  void Write(char c);

  // Whether Ctrl-C or Ctrl-Break came in the console since the last call.
  static bool TakeBreak();
  // Whether the console is closing, or the user logging off.
  static bool EndRequested();

 private:
  HANDLE handle_;
  bool owned_;
};

}  // namespace pc::windows
