#include "hosts/term/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pc::term {

namespace {

// A terminal that takes nothing for this long is given up on, so that the program still ends.
constexpr int kStuckMilliseconds = 10'000;

// The alternate screen (saving the cursor), the cursor hidden, no wrap at the right margin, the
// colours reset and the screen cleared; and back. The kitty protocol keeps a stack of flags for
// each screen, so they are pushed on the alternate one and popped before leaving it.
constexpr char kEnterScreen[] = "\x1B[?1049h\x1B[?25l\x1B[?7l\x1B[0m\x1B[2J";
// The screen is cleared and the cursor put home before it is left: where there is an alternate
// screen that clears only it, and the main one comes back as it was; where there is none (GNU
// screen by default, mosh), the frames were drawn on the main screen, and what comes after
// starts on its first line rather than in the middle of the last frame.
constexpr char kLeaveScreen[] = "\x1B[0m\x1B[2J\x1B[H\x1B[?7h\x1B[?25h\x1B[?1049l";
constexpr char kPopKeyFlags[] = "\x1B[<u";

}  // namespace

TerminalSession::~TerminalSession() {
  if (entered_) Leave();
  if (fd_ >= 0) close(fd_);
}

bool TerminalSession::Open(const char** problem) {
  // ttyname fails where standard output is not a terminal: it makes that check as well.
  const char* name = ttyname(STDOUT_FILENO);
  if (name == nullptr) {
    *problem = "standard output is not a terminal";
    return false;
  }
  fd_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0 || tcgetattr(fd_, &saved_) != 0) {
    *problem = "the terminal cannot be opened";
    return false;
  }
  return true;
}

void TerminalSession::Enter() {
  // Continued after a stop that did not leave first, the modes saved are still the shell's, and
  // the flags pushed are still on the terminal's stack.
  const bool again = entered_;
  if (!again) tcgetattr(fd_, &saved_);
  termios raw = saved_;
  // Bytes as they come, unechoed; Ctrl-C and Ctrl-Z still make their signals.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | INLCR | IGNCR | ICRNL | IXON | IXOFF | ISTRIP);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSADRAIN, &raw);
  entered_ = true;
  WriteAll(kEnterScreen, sizeof kEnterScreen - 1);
  if (key_flags_ != 0 && !again) PushKeyFlags(key_flags_);
}

void TerminalSession::PushKeyFlags(int flags) {
  key_flags_ = flags;
  char push[16];
  const int length = std::snprintf(push, sizeof push, "\x1B[>%du", flags);
  WriteAll(push, static_cast<std::size_t>(length));
}

void TerminalSession::Leave() {
  if (!entered_) return;
  if (key_flags_ != 0) WriteAll(kPopKeyFlags, sizeof kPopKeyFlags - 1);
  WriteAll(kLeaveScreen, sizeof kLeaveScreen - 1);
  // What the terminal sent that was not read (an answer later than the end would wait for) is
  // not the shell's typing.
  tcflush(fd_, TCIFLUSH);
  tcsetattr(fd_, TCSADRAIN, &saved_);
  entered_ = false;
}

TerminalSize TerminalSession::Size() const {
  winsize size = {};
  if (ioctl(fd_, TIOCGWINSZ, &size) != 0) return {80, 24, 0, 0};
  return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

std::size_t TerminalSession::Read(unsigned char* buffer, std::size_t size) {
  const ssize_t got = read(fd_, buffer, size);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void TerminalSession::Send(const char* bytes, std::size_t count) {
  queue_ = bytes;
  count_ = count;
  sent_ = 0;
  WriteSome();
}

void TerminalSession::Shorten(std::size_t count) {
  if (count < count_) count_ = count > sent_ ? count : sent_;
}

void TerminalSession::WriteSome() {
  while (sent_ < count_) {
    const ssize_t written = write(fd_, queue_ + sent_, count_ - sent_);
    if (written > 0) {
      sent_ += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      if (written < 0 && errno != EAGAIN) sent_ = count_;  // the terminal is gone
      return;
    }
  }
}

void TerminalSession::WriteAll(const char* bytes, std::size_t count) {
  Drain();
  Send(bytes, count);
  Drain();
  queue_ = nullptr;
  count_ = sent_ = 0;
}

void TerminalSession::Drain() {
  while (!Idle()) {
    pollfd writable = {fd_, POLLOUT, 0};
    const int ready = poll(&writable, 1, kStuckMilliseconds);
    if (ready == 0 || (ready < 0 && errno != EINTR)) {
      sent_ = count_;  // stuck or gone: nothing more can be done for it
      return;
    }
    WriteSome();
  }
}

}  // namespace pc::term
