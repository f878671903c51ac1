#include "hosts/sdl/refresh_schedule.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pc::sdl {

bool ParseVsync(const char* text, bool* on) {
  if (std::strcmp(text, "on") == 0) {
    *on = true;
  } else if (std::strcmp(text, "off") == 0) {
    *on = false;
  } else {
    return false;
  }
  return true;
}

RefreshSchedule::RefreshSchedule(double frames_per_second, DisplaySync sync, double refresh_seconds)
    : pacer_(frames_per_second, refresh_seconds),
      frame_seconds_(frames_per_second > 0 ? 1 / frames_per_second : 0),
      sync_(sync),
      refresh_seconds_(refresh_seconds) {}

ShowPlan RefreshSchedule::Plan(double now) {
  if (figures_.due == 0) figures_.first_poll = now;
  figures_.last_poll = now;
  ++figures_.due;
  const emulated::PollPlan paced = pacer_.Plan(now);
  if (frame_seconds_ == 0) {
    // Unpaced, the pacer offers the newest frame once a refresh by the clock; a compositor that
    // asks for pictures says when itself.
    if (sync_ == DisplaySync::kCompositor) return {now, true, true, now};
    return {now, paced.present, false, now};
  }
  if (!paced.present) {
    ++figures_.behind;
    return {paced.show_at, false, false, paced.show_at};
  }
  const double due = paced.show_at;
  const double next_due = due + frame_seconds_;
  switch (sync_) {
    case DisplaySync::kOff:
    case DisplaySync::kPresentWaits:
      return {due, true, false, next_due};
    case DisplaySync::kCompositor:
      return {due, true, true, next_due};
    case DisplaySync::kTimed:
      break;
  }
  if (!ticking_) {
    // The refreshes are counted from the first frame's time.
    ticking_ = true;
    tick_origin_ = due;
  }
  // The refreshes before this frame was due showed the frames before it.
  if (TickAt(next_tick_) < due) {
    next_tick_ = std::max(next_tick_, std::ceil((due - tick_origin_) / refresh_seconds_));
  }
  const double tick = TickAt(next_tick_);
  // No refresh comes while this frame is the newest: its successor takes the next one.
  if (tick >= next_due) return {due, false, false, next_due};
  const double show_at = std::max({tick, due, now});
  // One frame a refresh: the next frame shown waits for the first refresh after this one.
  next_tick_ =
      std::max(next_tick_ + 1, std::floor((show_at - tick_origin_) / refresh_seconds_) + 1);
  return {show_at, true, false, next_due};
}

void DescribeFigures(const RefreshSchedule& schedule, char* line, std::size_t size) {
  const FrameFigures& figures = schedule.figures();
  char sync[64];
  switch (schedule.sync()) {
    case DisplaySync::kOff:
      std::snprintf(sync, sizeof sync, "each frame shown as soon as it is composed");
      break;
    case DisplaySync::kPresentWaits:
      std::snprintf(sync, sizeof sync, "each present waits for the display's refresh");
      break;
    case DisplaySync::kTimed:
      std::snprintf(sync, sizeof sync, "presents timed to a %.0f Hz refresh",
                    1 / schedule.refresh_seconds());
      break;
    case DisplaySync::kCompositor:
      std::snprintf(sync, sizeof sync, "a frame shown whenever the compositor asks");
      break;
  }
  std::snprintf(line, size,
                "%" PRIu64 " frames due in %.3f s, %" PRIu64 " shown, %" PRIu64
                " left out (%" PRIu64 " behind the pace); %s",
                figures.due, figures.last_poll - figures.first_poll, figures.shown,
                figures.due - figures.shown, figures.behind, sync);
}

}  // namespace pc::sdl
