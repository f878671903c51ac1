#include "hosts/term/term_pc.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/program.h"
#include "hosts/native/key_map.h"
#include "hosts/native/pacing.h"
#include "hosts/native/signals.h"
#include "hosts/term/ending_signals.h"
#include "hosts/term/job_signals.h"
#include "hosts/term/sound_cut.h"
#include "picture/frame_pixels.h"
#include "platform/keyboard.h"
#include "platform/pc.h"

namespace pc::term {

namespace {

// The kitty protocol's flags: disambiguate escape codes (1), report event types (2), report all
// keys as escape codes (8), so that every key comes with its press and its release.
constexpr int kKittyKeyFlags = 1 | 2 | 8;
// Asks whether the terminal has kitty graphics (a query that stores nothing), for the kitty
// protocol's flags, then for the device attributes (which list sixel graphics where the terminal
// has them), which every terminal answers: an answer to the last without one to the others
// means neither. The image id is PixelCanvas::kKittyImageId.
constexpr char kKittyGraphicsQuery[] = "\x1B_Gi=7031,s=1,v=1,a=q,t=d,f=24;AAAA\x1B\\";
static_assert(PixelCanvas::kKittyImageId == 7031);
constexpr char kKeysAndAttributesQuery[] = "\x1B[?u\x1B[c";
// How long the terminal may take to answer at the start (over a slow link, say).
constexpr double kQuerySeconds = 2.0;
// The status request sent after each frame; its answer says the terminal has taken the frame.
constexpr char kStatusRequest[] = "\x1B[5n";
// An answer that has not come in this long is taken as lost.
constexpr double kLostAnswerSeconds = 2.0;
// At the end, the answers to the status requests written already are awaited no longer than
// this, so that a slow link does not hold the end; one that comes later but before the terminal
// is given back is dropped with the input not read, one later still reaches the shell.
constexpr double kEndAnswerSeconds = 0.3;
// The frames sent whose answer may be awaited while the next is drawn.
constexpr int kMostFramesInFlight = 1;
// No single wait is longer, so that signals are looked at soon.
constexpr double kLongestWaitSeconds = 0.01;
constexpr double kUnpacedRefreshSeconds = 1.0 / 60;
constexpr char kClear[] = "\x1B[0m\x1B[2J";

// Waits for input, or for room to write, up to seconds (at most kLongestWaitSeconds); false once
// the terminal has hung up.
bool WaitForTerminal(int fd, bool write, double seconds) {
  pollfd terminal = {fd, static_cast<short>(POLLIN | (write ? POLLOUT : 0)), 0};
  const double clamped = std::clamp(seconds, 0.0, kLongestWaitSeconds);
  timespec wait = {0, static_cast<long>(clamped * 1e9)};
  ppoll(&terminal, 1, &wait, nullptr);
  return (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

}  // namespace

TermPc::TermPc(double frames_per_second, DisplaySettings settings, TerminalSession& session,
               native::TerminalConsole& console)
    : settings_(settings),
      session_(session),
      console_(console),
      pacer_(frames_per_second, kUnpacedRefreshSeconds),
      canvas_(settings),
      writer_(settings.colours) {}

int TermPc::RunDemo(const emulated::MachineConfig& config) {
  session_.Enter();
  QueryTerminal();
  Relayout();
  const int exit_code = emulated::Run(config, *this, [] { ZorvaMain(); });
  Leave();
  for (std::size_t i = 0; i < console_count_; ++i) console_.Write(console_text_[i]);
  std::fwrite(output_text_, 1, output_count_, stdout);
  return exit_code;
}

void TermPc::QueryTerminal() {
  // The kitty graphics query only where its answer chooses how to draw: a terminal that does not
  // know the APC sequence may show it or keep it (tmux 3.3 makes it the pane's title).
  if (settings_.pixels == Pixels::kBest) {
    session_.WriteAll(kKittyGraphicsQuery, sizeof kKittyGraphicsQuery - 1);
  }
  session_.WriteAll(kKeysAndAttributesQuery, sizeof kKeysAndAttributesQuery - 1);
  const double deadline = Now() + kQuerySeconds;
  bool kitty = false, kitty_graphics = false, sixel = false;
  while (!status_answered_ && Now() < deadline) {
    WaitForTerminal(session_.fd(), false, deadline - Now());
    ReadInput(Now());
    InputEvent event;
    // Keys typed meanwhile are dropped: the demo has not started.
    while (reader_.Next(Now(), &event)) {
      if (event.kind == InputKind::kKittyFlags) kitty = true;
      if (event.kind == InputKind::kKittyGraphics && event.value == 1) kitty_graphics = true;
      if (event.kind == InputKind::kDeviceAttributes) {
        status_answered_ = true;
        sixel = event.value == 1;
      }
    }
    if (native::EndRequested() || EndingSignal() != 0) break;
  }
  const Pixels pixels = ChoosePixels(settings_.pixels, kitty_graphics, sixel);
  if (pixels != Pixels::kCells) {
    pixel_canvas_ = std::make_unique<PixelCanvas>(pixels);
  }
  settings_.pixels = pixels;
  if (kitty) {
    session_.PushKeyFlags(kKittyKeyFlags);
    reader_.SetReleasesReported(true);
  }
}

// The frame on its way is not waited for: what the terminal has not taken of it is dropped
// (sound_cut.h). The answers to the status requests it has taken are awaited, for a short while,
// so that none comes after the terminal is given back, where the shell would take it for typing.
void TermPc::Leave() {
  CutFrame();
  AwaitAnswers();
  EraseImage();
  session_.Leave();
}

void TermPc::CutFrame() {
  if (session_.Idle()) return;
  const SoundCut cut = CutAfterWritten({output_.data(), output_.size()}, session_.written());
  // The frame's status request is its last bytes: dropped with them, it will have no answer.
  if (cut.keep < output_.size() && frames_in_flight_ > 0 && status_answered_) --frames_in_flight_;
  figures_.frame_bytes -= output_.size() - cut.keep;
  session_.Shorten(cut.keep);
  session_.WriteAll(cut.ending, cut.ending_count);
  figures_.frame_bytes += cut.ending_count;
  // The terminal shows part of the frame only.
  shown_valid_ = false;
}

void TermPc::AwaitAnswers() {
  const double deadline = Now() + kEndAnswerSeconds;
  while (frames_in_flight_ > 0 && Now() < deadline) {
    if (!WaitForTerminal(session_.fd(), false, deadline - Now())) break;
    ReadInput(Now());
    InputEvent event;
    while (reader_.Next(Now(), &event)) {
      if (event.kind == InputKind::kStatusReport && frames_in_flight_ > 0) --frames_in_flight_;
      if (event.kind == InputKind::kKey) native::SendKey(*event.key, event.down, event.held);
    }
  }
  frames_in_flight_ = 0;
}

void TermPc::EraseImage() {
  if (pixel_canvas_ == nullptr) return;
  // Not in output_, which may still be on its way.
  char erase[PixelCanvas::kEraseBytes];
  session_.WriteAll(erase, pixel_canvas_->WriteErase(erase));
}

const char* TermPc::drawn_as() const {
  switch (settings_.pixels) {
    case Pixels::kKitty:
      return "kitty graphics";
    case Pixels::kSixel:
      return "sixel graphics";
    case Pixels::kBest:
    case Pixels::kCells:
      break;
  }
  return "cells";
}

// After a stop: the terminal again, as the demo left it.
void TermPc::Enter() {
  session_.Enter();
  frames_in_flight_ = 0;
  Relayout();
}

// Ctrl-Z: the terminal is given back while the process is stopped, and taken again at fg. The
// keys held go up, as they would on a PC whose keyboard is let go.
void TermPc::Suspend() {
  reader_.ReleaseAll();
  Leave();
  StopUntilContinued();
  TakeContinue();
  Enter();
}

void TermPc::Relayout() {
  EraseImage();
  session_.WriteAll(kClear, sizeof kClear - 1);
  writer_.Forget();
  const TerminalSize size = session_.Size();
  if (pixel_canvas_ != nullptr) {
    // A sixel image moves the cursor to the row below it, which must not scroll the screen;
    // and it is made of bands 6 pixels high.
    const bool sixel = settings_.pixels == Pixels::kSixel;
    pixel_area_ = PicturePixels(size.columns, size.rows, size.width_pixels, size.height_pixels,
                                sixel ? 1 : 0, sixel ? 2 : 1);
    // Where the terminal gives no pixels, the picture is drawn in cells.
    if (!pixel_canvas_->Resize(pixel_area_.width, pixel_area_.height)) pixel_area_.width = 0;
    if (pixel_area_.width > 0) {
      ShowFrame(true);
      return;
    }
  }
  area_ = PictureCellsIn(size.columns, size.rows, size.width_pixels, size.height_pixels);
  if (!canvas_.Resize(area_.columns, area_.rows)) area_ = {0, 0, 0, 0};
  const std::size_t cells = static_cast<std::size_t>(area_.columns) * area_.rows;
  cells_.assign(cells, Cell{});
  shown_.assign(cells, Cell{});
  // Room for the frames' bytes, so that the frames need not allocate; the writer makes sure of
  // its own room all the same.
  output_.reserve(CellWriter::MaxBytes(static_cast<int>(cells)) + sizeof kStatusRequest);
  shown_valid_ = false;
  ShowFrame(true);
}

void TermPc::OnKeyboardPoll(std::uint32_t /*poll*/) {
  HandleSignals();
  const double now = Now();
  if (figures_.frames_due++ == 0) figures_.first_poll = now;
  figures_.last_poll = now;
  const emulated::PollPlan plan = pacer_.Plan(now);
  WaitUntil(plan.show_at);
  // A frame is left out where the pace says so (the terminal or the drawing fell behind), where
  // the terminal has not taken the one before, or where the program ends at this poll.
  if (plan.present && !Ending() && TakeFrame() && ReadyForFrame(Now())) {
    ShowFrame(false);
  } else {
    ++figures_.frames_skipped;
  }
  HandleSignals();
  if (emulated::Paused() && !end_requested_) HoldWhilePaused();
  // Escape stays held, whatever keys come after the request to end.
  if (end_requested_) emulated::KeyDown(kEscapeMakeCode, kEscapeCharacter);
}

// The BIOS holds the program after a Pause until a key that types is pressed.
void TermPc::HoldWhilePaused() {
  while (emulated::Paused() && !end_requested_) WaitUntil(Now() + kLongestWaitSeconds);
}

void TermPc::OnConsoleText(char c) {
  if (console_count_ < kTextLimit) console_text_[console_count_++] = c;
}

void TermPc::OnStandardOutput(char c) {
  if (output_count_ < kTextLimit) output_text_[output_count_++] = c;
}

bool TermPc::TakeFrame() {
  const emulated::Machine& machine = emulated::machine();
  if (machine.video_mode != kGraphicsMode13h) return false;
  DacColours(machine.dac, colours_);
  FramePixels(emulated::FrameBuffer(), colours_, pixels_);
  have_frame_ = true;
  return true;
}

// The program ends at the poll where it reads Escape's make code at the keyboard's port.
bool TermPc::Ending() const {
  return end_requested_ || emulated::machine().port60 == kEscapeMakeCode;
}

// While a lone Escape byte waits to be taken for the key, nothing more is written: if it is the
// key, the terminal then has less to take before it is given back.
bool TermPc::Writing() const {
  return !session_.Idle() && !reader_.EscapeWaiting();
}

bool TermPc::ReadyForFrame(double now) {
  if (!session_.Idle() || reader_.EscapeWaiting()) return false;
  if (frames_in_flight_ > 0 && now - last_answer_ > kLostAnswerSeconds) frames_in_flight_ = 0;
  return frames_in_flight_ <= kMostFramesInFlight;
}

void TermPc::WriteImage() {
  char move[32];
  const int length =
      std::snprintf(move, sizeof move, "\x1B[%d;%dH", pixel_area_.row + 1, pixel_area_.column + 1);
  output_.insert(output_.end(), move, move + length);
  pixel_canvas_->Draw(pixels_, &output_);
}

void TermPc::ShowFrame(bool redraw) {
  if (!have_frame_) return;
  const bool image = pixel_canvas_ != nullptr && pixel_area_.width > 0;
  if (!image && area_.columns == 0) return;
  output_.clear();
  if (image) {
    WriteImage();
  } else {
    canvas_.Draw(pixels_, cells_.data());
    writer_.Write(shown_valid_ ? shown_.data() : nullptr, cells_.data(), area_, &output_);
  }
  if (status_answered_) {
    output_.insert(output_.end(), kStatusRequest, kStatusRequest + sizeof kStatusRequest - 1);
    if (frames_in_flight_++ == 0) last_answer_ = Now();
  }
  const std::size_t count = output_.size();
  session_.Send(output_.data(), count);
  if (!image) {
    std::swap(cells_, shown_);
    shown_valid_ = true;
  }
  if (!redraw) ++figures_.frames_shown;
  figures_.frame_bytes += count;
}

void TermPc::WaitUntil(double due) {
  for (;;) {
    HandleSignals();
    if (end_requested_) return;
    const double now = Now();
    if (TakeInput(now)) return;
    if (Writing()) session_.WriteSome();
    if (now >= due) return;
    const double wake = std::min(due, reader_.NextDue());
    WaitForTerminal(session_.fd(), Writing(), wake - now);
  }
}

std::size_t TermPc::ReadInput(double now) {
  unsigned char bytes[256];
  const std::size_t count = session_.Read(bytes, sizeof bytes);
  reader_.Feed(bytes, count, now);
  return count;
}

bool TermPc::TakeInput(double now) {
  for (int reads = 0; reads < 4; ++reads) {
    if (ReadInput(now) == 0) break;
  }
  InputEvent event;
  while (reader_.Next(now, &event)) {
    switch (event.kind) {
      case InputKind::kKey:
        native::SendKey(*event.key, event.down, event.held);
        // A key press ends the batch, so that the program sees it before a release after it.
        if (event.down) return true;
        break;
      case InputKind::kBreak:
        emulated::PressCtrlBreak();
        break;
      case InputKind::kPause:
        emulated::PressPause();
        return true;
      case InputKind::kSuspend:
        Suspend();
        break;
      case InputKind::kStatusReport:
        if (frames_in_flight_ > 0) --frames_in_flight_;
        last_answer_ = now;
        break;
      case InputKind::kKittyFlags:
      case InputKind::kDeviceAttributes:
      case InputKind::kKittyGraphics:
        break;
    }
  }
  return false;
}

void TermPc::HandleSignals() {
  // Ended from inside the run, as _exit would end it: no destructor runs, and none needs to
  // once the terminal is given back.
  if (EndingSignal() != 0) {
    Leave();
    EndBySignal(EndingSignal());
  }
  if (native::TakeInterrupt()) emulated::PressCtrlBreak();
  if (native::EndRequested()) end_requested_ = true;
  if (TakeSuspendRequest()) Suspend();
  if (TakeContinue()) Enter();
  if (TakeResize()) Relayout();
}

double TermPc::Now() const {
  return native::SteadySeconds();
}

}  // namespace pc::term
