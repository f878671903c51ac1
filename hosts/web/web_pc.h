#pragma once
// The browser host: the emulated PC in a web page. At each keyboard poll it waits for the
// frame's time, which also hands the page back to the browser; shows the frame in the page's
// canvas, or the text screen when the display is in text mode; lets the page hold the run there
// (a hook for tests); and passes the key events that the page queued since the last poll to the
// keyboard, in order. It tells the page how long each frame kept it busy, from the end of one
// wait to the start of the next, and gives it the icon drawn from the icon's frame.
#include <cstdint>

#include "platform/emulated/frame_pacer.h"
#include "platform/emulated/machine.h"

namespace pc::web {

class WebPc : public emulated::Host {
 public:
  explicit WebPc(double frames_per_second);

  // Runs the demo from process start to its end, shows the screen as it is left, and returns
  // the exit code.
  int RunDemo();

  void OnKeyboardPoll(std::uint32_t poll) override;
  void OnConsoleText(char c) override;
  void OnStandardOutput(char c) override;

 private:
  void Show();
  void TakeKeyEvents();

  emulated::FramePacer pacer_;
  double woke_at_ms_ = 0;  // when the last wait ended
};

}  // namespace pc::web
