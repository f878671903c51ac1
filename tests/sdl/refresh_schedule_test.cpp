// Which frames the window shows, on a clock of the test's own: the window's poll (plan, hold,
// show, compose the next frame) against a display that takes one picture a refresh, by a present
// that waits for the refresh, by presents timed to it, or when its compositor asks.
#include "hosts/sdl/refresh_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vga.h"

namespace {

using pc::sdl::DisplaySync;
using pc::sdl::FrameFigures;
using pc::sdl::ParseVsync;
using pc::sdl::RefreshSchedule;
using pc::sdl::ShowPlan;

constexpr double kStart = 100;
constexpr double kRefresh = 1.0 / 60;
constexpr double kPhase = 0.0041;  // where the display's refreshes fall, by the window's clock

// The display: refreshes at kStart + kPhase + k × kRefresh, and at each the newest picture that
// reached it by then is on the screen.
struct Display {
  enum Kind {
    kImmediate,      // a present takes present_seconds and shows the picture as it ends
    kWaitsForScan,   // a present returns at the first refresh after it began, showing the picture
    kAsksForFrames,  // as kImmediate; the compositor asks for a picture at the refresh after one
  };
  Kind kind;
  double present_seconds;

  double RefreshAfter(double t) const {
    return kStart + kPhase + (std::floor((t - kStart - kPhase) / kRefresh) + 1) * kRefresh;
  }
};

struct Picture {
  double visible_from;
  int frame;
};

struct Played {
  FrameFigures figures;
  int frames = 0;  // the polls that the program made
  std::vector<Picture> pictures;
  int unasked = 0;  // pictures given to a compositor before it asked for one
  double last_shown_at = -1;
  int refreshes_with_two = 0;  // refreshes that had two new pictures (one of them never seen)
};

// The window's poll, as SdlPc::OnKeyboardPoll makes it, for seconds of the fake clock; the
// program composes each frame in compose_seconds.
Played Play(double frames_per_second, DisplaySync sync, Display display, double seconds,
            double compose_seconds = 0.0008) {
  RefreshSchedule schedule(frames_per_second, sync, kRefresh);
  Played run;
  double now = kStart;
  double asked_from = kStart;  // when the compositor asks for the next picture
  while (now < kStart + seconds) {
    const ShowPlan plan = schedule.Plan(now);
    now = std::max(now, plan.hold_until);
    bool show = plan.show;
    if (show && plan.when_asked) {
      show = asked_from <= plan.give_up_at;
      now = std::max(now, show ? asked_from : plan.give_up_at);
    }
    if (show) {
      if (display.kind == Display::kAsksForFrames && now < asked_from) ++run.unasked;
      if (run.last_shown_at >= 0 && display.RefreshAfter(run.last_shown_at) > now) {
        ++run.refreshes_with_two;
      }
      run.last_shown_at = now;
      now = display.kind == Display::kWaitsForScan ? display.RefreshAfter(now)
                                                   : now + display.present_seconds;
      run.pictures.push_back({now, run.frames});
      schedule.Shown();
      asked_from = display.RefreshAfter(now);
    }
    ++run.frames;
    now += compose_seconds;
  }
  run.figures = schedule.figures();
  return run;
}

// The frame on the screen at each refresh of the run, from the first picture on.
std::vector<int> FramesAtRefreshes(const Played& run, const Display& display) {
  std::vector<int> frames;
  std::size_t next = 0;
  int on_screen = -1;
  for (double refresh = display.RefreshAfter(kStart);
       refresh < run.figures.last_poll - 2 * kRefresh; refresh += kRefresh) {
    while (next < run.pictures.size() && run.pictures[next].visible_from <= refresh + 1e-9) {
      on_screen = run.pictures[next++].frame;
    }
    if (on_screen >= 0) frames.push_back(on_screen);
  }
  return frames;
}

struct Case {
  const char* name;
  double frames_per_second;
  DisplaySync sync;
  Display display;
};

// A 70.086 Hz demo on a 60 Hz display, synced: the demo keeps its time, and the display gets the
// newest due frame once a refresh, never two in one refresh, so that it shows 60 frames a second
// evenly spaced: never two frames left out in a row, and at least four shown between two left
// out. Each way that the window meets the refresh, and presents that take longer than a frame.
TEST(RefreshSchedule, SyncedTheDisplayShowsTheNewestFrameOnceARefreshAndTheDemoKeepsItsPace) {
  const Case cases[] = {
      {"the present waits for the scan",
       kVgaFramesPerSecond,
       DisplaySync::kPresentWaits,
       {Display::kWaitsForScan, 0}},
      {"presents timed to the refresh",
       kVgaFramesPerSecond,
       DisplaySync::kTimed,
       {Display::kImmediate, 0.0005}},
      {"timed, a present of 15 ms",
       kVgaFramesPerSecond,
       DisplaySync::kTimed,
       {Display::kImmediate, 0.015}},
      {"the compositor asks",
       kVgaFramesPerSecond,
       DisplaySync::kCompositor,
       {Display::kAsksForFrames, 0.0005}},
      {"the compositor asks, a present of 15 ms",
       kVgaFramesPerSecond,
       DisplaySync::kCompositor,
       {Display::kAsksForFrames, 0.015}},
  };
  constexpr double kSeconds = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played run = Play(c.frames_per_second, c.sync, c.display, kSeconds);
    const double played = run.figures.last_poll - run.figures.first_poll;
    EXPECT_NEAR(played, kSeconds, 0.02);
    EXPECT_NEAR(run.frames, kSeconds * c.frames_per_second, 3) << "the demo's frames";
    EXPECT_EQ(run.figures.due, static_cast<std::uint64_t>(run.frames));
    EXPECT_EQ(run.figures.shown, run.pictures.size());
    EXPECT_LT(run.figures.shown, run.figures.due);
    EXPECT_NEAR(static_cast<double>(run.figures.shown), kSeconds / kRefresh, 3);
    EXPECT_EQ(run.refreshes_with_two, 0);
    EXPECT_EQ(run.unasked, 0);
    int left_out_in_a_row = 0, shown_since_left_out = 99, worst_spacing = 99;
    for (std::size_t i = 1; i < run.pictures.size(); ++i) {
      const int step = run.pictures[i].frame - run.pictures[i - 1].frame;
      left_out_in_a_row = std::max(left_out_in_a_row, step - 1);
      if (step > 1) {
        worst_spacing = std::min(worst_spacing, shown_since_left_out);
        shown_since_left_out = 0;
      }
      ++shown_since_left_out;
    }
    EXPECT_EQ(left_out_in_a_row, 1);
    EXPECT_GE(worst_spacing, 5) << "frames shown between two left out";
    // What the screen shows at each refresh: a new frame, no older than the one due a refresh
    // before.
    const std::vector<int> on_screen = FramesAtRefreshes(run, c.display);
    ASSERT_FALSE(on_screen.empty());
    for (std::size_t k = 1; k < on_screen.size(); ++k) {
      ASSERT_GT(on_screen[k], on_screen[k - 1]) << "refresh " << k << " repeats a frame";
      const double refresh = c.display.RefreshAfter(kStart) + k * kRefresh;
      const int newest_due = static_cast<int>((refresh - kStart) * c.frames_per_second);
      ASSERT_GE(on_screen[k], newest_due - 1 - kRefresh * c.frames_per_second - 1)
          << "refresh " << k;
    }
  }
}

// Slower than the display: every frame reaches it, each within a refresh of its time.
TEST(RefreshSchedule, SlowerThanTheRefreshEveryFrameIsShown) {
  const Case cases[] = {
      {"timed", 30, DisplaySync::kTimed, {Display::kImmediate, 0.0005}},
      {"timed, near the refresh", 59, DisplaySync::kTimed, {Display::kImmediate, 0.0005}},
      {"the present waits", 30, DisplaySync::kPresentWaits, {Display::kWaitsForScan, 0}},
      {"the compositor asks", 30, DisplaySync::kCompositor, {Display::kAsksForFrames, 0.0005}},
      {"the compositor asks, near the refresh",
       59,
       DisplaySync::kCompositor,
       {Display::kAsksForFrames, 0.0005}},
      {"one a second", 1, DisplaySync::kTimed, {Display::kImmediate, 0.0005}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played run = Play(c.frames_per_second, c.sync, c.display, 10);
    EXPECT_EQ(run.figures.shown, run.figures.due);
    for (const Picture& picture : run.pictures) {
      const double due = kStart + picture.frame / c.frames_per_second;
      ASSERT_LE(picture.visible_from, due + kRefresh + 0.001) << "frame " << picture.frame;
    }
  }
}

// ZORVA_VSYNC=off: every frame is shown as soon as it is composed, more than the display's
// refreshes; a present that takes longer than a frame leaves frames out but keeps the pace.
TEST(RefreshSchedule, UnsyncedEveryFrameIsShownAsSoonAsComposed) {
  const Display quick = {Display::kImmediate, 0.0005};
  const Played run = Play(kVgaFramesPerSecond, DisplaySync::kOff, quick, 10);
  EXPECT_EQ(run.figures.shown, run.figures.due);
  EXPECT_EQ(run.figures.behind, 0u);
  EXPECT_GT(run.refreshes_with_two, 50);
  for (const Picture& picture : run.pictures) {
    const double due = kStart + picture.frame / kVgaFramesPerSecond;
    ASSERT_LE(picture.visible_from, due + 0.0005 + 1e-9) << "frame " << picture.frame;
  }
  for (double present_seconds : {0.02, 0.05, 0.3}) {
    SCOPED_TRACE(present_seconds);
    const Played slow =
        Play(kVgaFramesPerSecond, DisplaySync::kOff, {Display::kImmediate, present_seconds}, 10);
    EXPECT_NEAR(slow.frames, 10 * kVgaFramesPerSecond, present_seconds * kVgaFramesPerSecond + 3);
    EXPECT_LT(slow.figures.shown, slow.figures.due);
    // Each picture shown as soon as the present before it ends, or at the frame after.
    const double shown = static_cast<double>(slow.figures.shown);
    EXPECT_LE(shown, 10 / present_seconds + 1);
    EXPECT_GE(shown, 10 / (present_seconds + 1 / kVgaFramesPerSecond) - 1);
    EXPECT_EQ(slow.figures.shown + slow.figures.behind, slow.figures.due);
  }
}

// Unpaced, the program runs on at once, and the display still takes one frame a refresh.
TEST(RefreshSchedule, UnpacedTheDemoRunsOnAndOneFrameARefreshIsShown) {
  const Case cases[] = {
      {"timed", 0, DisplaySync::kTimed, {Display::kImmediate, 0.0005}},
      {"the compositor asks", 0, DisplaySync::kCompositor, {Display::kAsksForFrames, 0.0005}},
      {"the present waits", 0, DisplaySync::kPresentWaits, {Display::kWaitsForScan, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played run = Play(0, c.sync, c.display, 5);
    // Far more than paced, whatever the present waits for.
    EXPECT_GT(run.frames, 5 * 3 * kVgaFramesPerSecond) << "the demo's frames";
    EXPECT_NEAR(static_cast<double>(run.figures.shown), 5 / kRefresh, 3);
    EXPECT_EQ(run.refreshes_with_two, 0);
    EXPECT_EQ(run.unasked, 0);
    EXPECT_EQ(run.figures.behind, 0u) << "no frame is behind a pace that there is not";
  }
}

// The figures count every poll, and as behind only the frames that the pace left out.
TEST(RefreshSchedule, FiguresCountThePollsAndWhatThePaceLeftOut) {
  RefreshSchedule schedule(10, DisplaySync::kTimed, kRefresh);
  EXPECT_TRUE(schedule.Plan(5.0).show);
  schedule.Shown();
  EXPECT_TRUE(schedule.Plan(5.1).show);  // on time
  schedule.Shown();
  EXPECT_TRUE(schedule.Plan(5.25).show);  // late, but the newest
  schedule.Shown();
  EXPECT_FALSE(schedule.Plan(5.45).show);  // late past its successor
  const FrameFigures& figures = schedule.figures();
  EXPECT_EQ(figures.due, 4u);
  EXPECT_EQ(figures.shown, 3u);
  EXPECT_EQ(figures.behind, 1u);
  EXPECT_DOUBLE_EQ(figures.first_poll, 5.0);
  EXPECT_DOUBLE_EQ(figures.last_poll, 5.45);
}

TEST(RefreshSchedule, ZorvaVsyncTakesOnOrOff) {
  const struct {
    const char* text;
    bool taken;
    bool on;
  } cases[] = {{"on", true, true},     {"off", true, false}, {"", false, false},
               {"0", false, false},    {"no", false, false}, {"OFF", false, false},
               {"off ", false, false}, {"1", false, false}};
  for (const auto& c : cases) {
    bool on = !c.on;
    EXPECT_EQ(ParseVsync(c.text, &on), c.taken) << '"' << c.text << '"';
    // A value not taken leaves the setting alone.
    EXPECT_EQ(on, c.taken ? c.on : !c.on) << '"' << c.text << '"';
  }
}

}  // namespace
