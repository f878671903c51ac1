#pragma once
// How fast a host runs the emulated PC. The program itself never waits; like an emulator's
// CPU-speed setting, a host holds each frame's keyboard poll until the frame is due, so the
// animation plays at a chosen number of frames a second. Times are seconds on a steady clock.

namespace pc::emulated {

// What the host does at one keyboard poll.
struct PollPlan {
  double show_at;  // hold the poll until then (no later than the poll itself when unpaced)
  bool present;    // show the frame that the program has just finished
};

// Schedules the frames. Paced, frame n after the start is due n / frames_per_second seconds after
// the first; a frame more than one frame interval late starts the schedule afresh from itself,
// so a stall is not made up by a burst. Unpaced (0), the program runs on at once, and the newest
// frame is shown once each display refresh.
class FramePacer {
 public:
  FramePacer(double frames_per_second, double refresh_seconds);

  // The plan for the poll that the program makes at time now.
  PollPlan Plan(double now);

 private:
  double frame_seconds_;  // 0 when unpaced
  double refresh_seconds_;
  bool started_ = false;
  double origin_ = 0;        // when the first frame of the schedule was due
  double frames_since_ = 0;  // frames planned since the origin
  double next_refresh_ = 0;  // unpaced: when the next frame is to be shown
};

}  // namespace pc::emulated
