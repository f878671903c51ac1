#pragma once
// How fast a host runs the emulated PC. The program itself never waits; like an emulator's
// CPU-speed setting, a host holds each frame's keyboard poll until the frame is due, so the
// animation plays at a chosen number of frames a second. Times are seconds on a steady clock.
#include <string_view>

namespace pc::emulated {

// The slowest pace a host takes: a frame every 1,000,000 seconds (11.6 days). A frame's wait is
// then at most 10^9 ms, which every host can hold in one of its waits (an int of milliseconds for
// SDL, a browser's timer, whose limit is 2^31 - 1 ms, some 24.8 days).
inline constexpr double kSlowestFramesPerSecond = 0.000001;

// Reads a pace as every host takes it: 0 for unpaced, or a plain decimal number (digits with at
// most one point, no sign, exponent or space) from kSlowestFramesPerSecond up. Returns false,
// leaving *frames_per_second alone, for anything else.
bool ParseFramesPerSecond(std::string_view text, double* frames_per_second);

// What the host does at one keyboard poll.
struct PollPlan {
  double show_at;  // hold the poll until then (no later than the poll itself when late or unpaced)
  bool present;    // show the frame that the program has just finished; false: leave it out
};

// How far behind its schedule the demo may fall before the schedule starts again from now: a
// machine that was suspended, a process that was stopped. Anything less is made up.
inline constexpr double kStallSeconds = 1.0;

// Schedules the frames. The demo's time is the wall clock at the chosen pace: paced, frame n
// after the start is due n / frames_per_second seconds after the first, and every frame is
// composed, as on the PC. A host that cannot show each frame in time (a slow display, a terminal
// behind a slow link) falls behind; then the polls come late and wait for nothing, the frames
// whose successor is due already are left out, and the next one shown is the newest due. Only a
// frame more than kStallSeconds late starts the schedule afresh from itself, so that a stall is
// not made up by a burst. Unpaced (0), the program runs on at once, and the newest frame is
// shown once each display refresh.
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
