#pragma once
// The pace of the frames in a page: frame after frame at the rate of the VGA's 320×200 modes.
// Each frame is due one period after the one before it, so waits rounded to whole milliseconds
// do not add up to a drift. A frame that comes more than a period late starts the schedule anew
// from its own time, so a page that stalled (a hidden tab, a slow machine) does not rush through
// the frames it missed.

namespace pc::web {

class FramePacer {
 public:
  // frames_per_second of 0, less, or not a number: no pacing, every frame at once.
  explicit FramePacer(double frames_per_second);

  // At a frame's poll, at now_ms: how many milliseconds to wait before showing the frame.
  double WaitBeforeFrame(double now_ms);

 private:
  double period_ms_;
  double due_ms_ = 0;
  bool started_ = false;
};

}  // namespace pc::web
