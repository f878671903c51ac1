#pragma once
// Which of the demo's frames the window shows, and when. The demo's time is the pacer's (every
// frame is composed at its pace); the display takes at most one picture a refresh, so on a 60 Hz
// display the window shows the newest due frame once a refresh, 60 of the 70.086 frames a second
// evenly spaced, and leaves the others out. Times are seconds on a steady clock.
#include <cstddef>
#include <cstdint>

#include "platform/emulated/frame_pacer.h"

namespace pc::sdl {

// How the window's pictures meet the display's refresh.
enum class DisplaySync {
  kOff,           // ZORVA_VSYNC=off: every frame as soon as it is composed, wherever the scan is
  kPresentWaits,  // the present itself waits for the refresh (a renderer's vertical sync)
  kTimed,         // presents timed to the display's refresh rate by the clock
  kCompositor,    // a frame shown when the compositor asks for one (Wayland's frame callbacks)
};

// Reads ZORVA_VSYNC's value: "on" (as unset) or "off". Returns false, leaving *on alone, for
// anything else.
bool ParseVsync(const char* text, bool* on);

// What the window does at one keyboard poll.
struct ShowPlan {
  double hold_until;  // hold the poll until then, taking events
  bool show;          // then show the frame that the program has just finished
  // kCompositor: show it only once the compositor asks for a picture, holding the poll for that
  // no later than give_up_at (when the next frame is due); left out if it does not ask by then.
  bool when_asked;
  double give_up_at;
};

// What a run showed, for ZORVA_WINDOW_STATS.
struct FrameFigures {
  std::uint64_t due = 0;     // the polls, every frame composed
  std::uint64_t shown = 0;   // the frames that reached the display
  std::uint64_t behind = 0;  // of those left out, the ones that the pace left out (late polls)
  double first_poll = 0, last_poll = 0;  // when the first and the last poll came
};

class RefreshSchedule {
 public:
  // refresh_seconds: the display's refresh period, as its mode says or assumed.
  RefreshSchedule(double frames_per_second, DisplaySync sync, double refresh_seconds);

  // The plan for the poll that the program makes at time now.
  ShowPlan Plan(double now);
  // Counts a frame that reached the display.
  void Shown() { ++figures_.shown; }

  const FrameFigures& figures() const { return figures_; }
  DisplaySync sync() const { return sync_; }
  double refresh_seconds() const { return refresh_seconds_; }

 private:
  double TickAt(double index) const { return tick_origin_ + index * refresh_seconds_; }

  emulated::FramePacer pacer_;
  double frame_seconds_;  // 0 when unpaced
  DisplaySync sync_;
  double refresh_seconds_;
  // kTimed: the refreshes are ticks from the first frame's time on; next_tick_ is the index of
  // the first that no frame has been shown at yet.
  bool ticking_ = false;
  double tick_origin_ = 0;
  double next_tick_ = 0;
  FrameFigures figures_;
};

// The line that ZORVA_WINDOW_STATS=1 writes at the end of a run, without the program's name: the
// frames due and in how long, those shown and left out, and how the pictures met the refresh.
void DescribeFigures(const RefreshSchedule& schedule, char* line, std::size_t size);

}  // namespace pc::sdl
