#pragma once
// The terminal host: the emulated PC with its display in the terminal that the program runs in,
// drawn in cells of block symbols or as an image, and its keyboard at the terminal's keys. As in
// the window, the program yields only at its keyboard poll, once a frame right after the
// present: there the host holds the poll until the frame is due, meanwhile reading keys and
// writing the last frame's bytes as the terminal takes them, then sends what changed of the new
// frame.
//
// Output that backs up costs frames, never the pace or keys: a frame is drawn only once the
// terminal has taken the bytes of the one before (the writes never wait) and has answered the
// status request sent after the one before that, so at most one frame is on its way while the
// next is drawn. Frames that come meanwhile are skipped; the next one drawn brings the screen up
// to date, since only what differs from what was sent goes out. Where the picture is an image of
// pixels (kitty or sixel graphics), each frame drawn sends it whole. Drawing that takes longer
// than a frame costs frames the same way: the pacer leaves out those whose time has passed.
//
// The end does not wait for the frame on its way: once the program is to end, no frame is drawn,
// and what the terminal has not taken of the last one is dropped after the bytes that complete
// the sequence it is in (sound_cut.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "hosts/native/terminal_console.h"
#include "hosts/term/cell_canvas.h"
#include "hosts/term/cell_writer.h"
#include "hosts/term/display_settings.h"
#include "hosts/term/key_reader.h"
#include "hosts/term/picture_cells.h"
#include "hosts/term/pixel_canvas.h"
#include "hosts/term/terminal_session.h"
#include "platform/emulated/frame_pacer.h"
#include "platform/emulated/machine.h"
#include "platform/vga.h"

namespace pc::term {

// What a run sent, for ZORVA_TERM_STATS.
struct OutputFigures {
  std::uint64_t frames_due = 0;          // the polls: each a frame the program composed
  double first_poll = 0, last_poll = 0;  // when the first and the last of them came
  std::uint64_t frames_shown = 0, frames_skipped = 0;
  std::uint64_t frame_bytes = 0;  // the bytes of the frames shown, redraws included
};

class TermPc : public emulated::Host {
 public:
  TermPc(double frames_per_second, DisplaySettings settings, TerminalSession& session,
         native::TerminalConsole& console);

  // Takes the terminal over, runs the demo from process start to its end, gives the terminal
  // back and writes the console's text there; returns the exit code.
  int RunDemo(const emulated::MachineConfig& config);

  const OutputFigures& figures() const { return figures_; }
  bool kitty_keys() const { return reader_.ReleasesReported(); }
  // How the picture was drawn: "kitty graphics", "sixel graphics" or "cells".
  const char* drawn_as() const;

  void OnKeyboardPoll(std::uint32_t poll) override;
  void OnConsoleText(char c) override;
  void OnStandardOutput(char c) override;

 private:
  // Asks the terminal whether it speaks the kitty keyboard protocol and what graphics it has,
  // waits for its answers and chooses how to draw.
  void QueryTerminal();
  // Takes the kitty image off the terminal, where there is one.
  void EraseImage();
  void Enter();
  // Gives the terminal back without waiting for the frame on its way: cut short where the
  // terminal can take the end, the answers to its requests awaited briefly, the modes restored.
  void Leave();
  void CutFrame();
  void AwaitAnswers();
  void Suspend();
  // Fits the picture to the terminal's size and draws it afresh.
  void Relayout();
  // Copies the frame on the machine's display, where it shows one.
  bool TakeFrame();
  // Draws the last frame taken and sends what changed, where the terminal is ready for it.
  void ShowFrame(bool redraw);
  // Appends the image's bytes, from a cursor move to its place, to output_.
  void WriteImage();
  bool ReadyForFrame(double now);
  // Whether the program ends at this poll.
  bool Ending() const;
  // Whether the output on its way is to be written now.
  bool Writing() const;
  void WaitUntil(double due);
  // Reads what the terminal has sent, a buffer at most, into the key reader; returns the bytes.
  std::size_t ReadInput(double now);
  // Reads the terminal's input; true once a key press has been handed to the PC.
  bool TakeInput(double now);
  void HandleSignals();
  void HoldWhilePaused();
  double Now() const;

  DisplaySettings settings_;
  TerminalSession& session_;
  native::TerminalConsole& console_;
  emulated::FramePacer pacer_;
  KeyReader reader_;
  CellCanvas canvas_;
  CellWriter writer_;
  CellArea area_ = {0, 0, 0, 0};
  std::unique_ptr<PixelCanvas> pixel_canvas_;  // where the picture is an image of pixels
  PixelArea pixel_area_ = {0, 0, 0, 0};        // where it is one at this size
  bool status_answered_ = false;               // the terminal answers status requests
  int frames_in_flight_ = 0;  // frames sent whose status request is not answered yet
  double last_answer_ = 0;
  bool end_requested_ = false;
  bool have_frame_ = false;
  bool shown_valid_ = false;  // shown_ holds what the terminal shows
  OutputFigures figures_;
  std::vector<Cell> cells_, shown_;
  std::vector<char> output_;
  std::uint32_t colours_[256] = {};
  std::uint32_t pixels_[kScreenPixels] = {};
  // The console's text and the standard output, written once the terminal is given back.
  static constexpr std::size_t kTextLimit = 4096;
  char console_text_[kTextLimit] = {};
  std::size_t console_count_ = 0;
  char output_text_[kTextLimit] = {};
  std::size_t output_count_ = 0;
};

}  // namespace pc::term
