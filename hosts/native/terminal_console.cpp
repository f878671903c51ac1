/*
 * Sends the console's characters to a file descriptor, one write call each, with no buffer to
 * flush.
 */
#include "hosts/native/terminal_console.h"

#include <fcntl.h>
#include <unistd.h>

namespace pc::native {

TerminalConsole::TerminalConsole()
    : fd_(open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC)), owned_(fd_ >= 0) {
  if (!owned_) fd_ = STDERR_FILENO;
}

TerminalConsole::~TerminalConsole() {
  // Standard error, the fallback, stays open.
  if (owned_) close(fd_);
}

void TerminalConsole::Write(char c) {
  if (c == '\r') return;
  [[maybe_unused]] const ssize_t written = write(fd_, &c, 1);
}

}  // namespace pc::native
