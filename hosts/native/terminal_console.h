#pragma once
// Where the console's text goes on a desktop: the terminal that the program was started from (its
// controlling terminal), whatever standard output and standard error were redirected to; with no
// such terminal, standard error. Line ends are the host's: the carriage returns are dropped.

namespace pc::native {

class TerminalConsole {
 public:
  TerminalConsole();
  ~TerminalConsole();
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Writes one character; a failed write (a terminal gone) is ignored, as the console never fails.
  void Write(char c);

 private:
  int fd_;
  bool owned_;
};

}  // namespace pc::native
