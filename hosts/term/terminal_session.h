#pragma once
// The terminal that the demo is shown on, taken over and given back: its modes (termios) raw
// but for the signal keys, the alternate screen with the cursor hidden and no line wrap, and,
// where the terminal speaks it, the kitty keyboard protocol. Leave puts back exactly what Enter
// changed. The terminal is reached through a file of its own (opened anew, not standard output),
// so its writes can be non-blocking without touching the shell's.
#include <termios.h>

#include <cstddef>

namespace pc::term {

struct TerminalSize {
  int columns, rows;
  int width_pixels, height_pixels;  // 0 where the terminal does not say
};

class TerminalSession {
 public:
  TerminalSession() = default;
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Opens the terminal that standard output is. False where it is none, with *problem saying why.
  bool Open(const char** problem);

  // Takes the terminal over; again after a stop, it sets the terminal's modes afresh.
  void Enter();
  // Pushes the kitty keyboard protocol's flags, again at each Enter, and pops them at Leave.
  void PushKeyFlags(int flags);
  // Gives it back as Enter found it, after the output queued so far, dropping the input not read.
  void Leave();
  bool entered() const { return entered_; }

  TerminalSize Size() const;
  int fd() const { return fd_; }

  // Reads what input there is, without waiting; 0 when there is none.
  std::size_t Read(unsigned char* buffer, std::size_t size);

  // Queues bytes to write as the terminal takes them; they must stay as they are until Idle.
  void Send(const char* bytes, std::size_t count);
  // Writes what the terminal takes of the queue now, without waiting.
  void WriteSome();
  bool Idle() const { return sent_ == count_; }
  // The bytes of the queue written so far.
  std::size_t written() const { return sent_; }
  // Ends the queue after its first count bytes, or after those written already where more are.
  void Shorten(std::size_t count);
  // Writes the queue and then bytes, waiting for the terminal (for as long as it takes bytes).
  void WriteAll(const char* bytes, std::size_t count);

 private:
  // Waits until the queue is written.
  void Drain();

  int fd_ = -1;
  termios saved_ = {};
  bool entered_ = false;
  int key_flags_ = 0;
  const char* queue_ = nullptr;
  std::size_t count_ = 0, sent_ = 0;
};

}  // namespace pc::term
