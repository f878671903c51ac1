// The pace at which the hosts run the emulated PC: frames held until their time on a fixed
// schedule, or unpaced and shown once a display refresh.
#include "platform/emulated/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/vga.h"

namespace {

using pc::emulated::FramePacer;
using pc::emulated::PollPlan;

TEST(FramePacer, TheVgaRateIsItsDotClockOverItsFrame) {
  EXPECT_NEAR(kVgaFramesPerSecond, 70.086, 0.0005);
}

struct Poll {
  double now;
  double show_at;
  bool present;
};

void ExpectPlans(FramePacer pacer, const std::vector<Poll>& polls) {
  for (std::size_t i = 0; i < polls.size(); ++i) {
    const PollPlan plan = pacer.Plan(polls[i].now);
    EXPECT_DOUBLE_EQ(plan.show_at, polls[i].show_at) << "poll " << i;
    EXPECT_EQ(plan.present, polls[i].present) << "poll " << i;
  }
}

// Two frames a second: each frame is held until its turn; a late frame shows as soon as it is
// ready and the schedule keeps its beat; a frame whose successor is due already is left out,
// and the frames catch up at once; a stall of more than kStallSeconds starts the schedule afresh.
TEST(FramePacer, PacedFramesKeepTheirBeat) {
  ExpectPlans(FramePacer(2, 0.01), {{10.0, 10.0, true},
                                    {10.01, 10.5, true},
                                    {10.52, 11.0, true},
                                    {11.7, 11.5, true},
                                    {11.71, 12.0, true},
                                    {13.2, 12.5, false},
                                    {13.21, 13.0, true},
                                    {13.22, 13.5, true},
                                    {15.0, 14.0, false},
                                    {15.01, 14.5, false},
                                    {15.02, 15.0, true},
                                    {16.4, 15.5, false},
                                    {16.41, 16.0, true},
                                    {16.42, 16.5, true},
                                    {18.2, 18.2, true},
                                    {18.21, 18.7, true}});
}

// A display that takes longer than a frame to show one (here 30 ms at the VGA's 70.086 frames a
// second): the demo keeps its time, every frame is composed, and fewer are shown.
TEST(FramePacer, ASlowDisplayLeavesFramesOutButKeepsThePace) {
  for (double show_seconds : {0.016, 0.030, 0.2, 0.9}) {
    FramePacer pacer(kVgaFramesPerSecond, 0);
    const double start = 50;
    double now = start;
    int frames = 0;
    int shown = 0;
    while (now < start + 10) {
      const PollPlan plan = pacer.Plan(now);
      now = std::max(now, plan.show_at);
      if (plan.present) {
        ++shown;
        now += show_seconds;
      }
      now += 0.00001;  // the next frame's composing
      ++frames;
    }
    // Short only by the frames due while the last one was being shown.
    EXPECT_NEAR(frames, 10 * kVgaFramesPerSecond, show_seconds * kVgaFramesPerSecond + 2)
        << show_seconds;
    EXPECT_NEAR(shown, 10 / show_seconds, 2) << show_seconds;
  }
}

// Unpaced: no poll waits, and the newest frame is shown once a display refresh (100 Hz here).
TEST(FramePacer, UnpacedFramesShowOnceARefresh) {
  ExpectPlans(FramePacer(0, 0.01), {{5.0, 5.0, true},
                                    {5.004, 5.004, false},
                                    {5.0105, 5.0105, true},
                                    {5.015, 5.015, false},
                                    {5.0201, 5.0201, true},
                                    {5.047, 5.047, true},
                                    {5.05, 5.05, false},
                                    {5.0571, 5.0571, true},
                                    {5.066, 5.066, false}});
}

// A host that keeps up shows frame n exactly n / rate after the first, however long the run.
TEST(FramePacer, AtTheDefaultPaceFramesAreDueAtTheVgaRate) {
  FramePacer pacer(kVgaFramesPerSecond, 1.0 / 60);
  const double start = 1000;
  double now = start;
  for (int frame = 0; frame <= 7009; ++frame) {
    const PollPlan plan = pacer.Plan(now);
    ASSERT_NEAR(plan.show_at, start + frame / kVgaFramesPerSecond, 1e-9) << "frame " << frame;
    now = plan.show_at + 0.004;  // the program's next frame takes 4 ms to compose
  }
}

constexpr double kPeriodMs = 1000.0 / kVgaFramesPerSecond;
constexpr double kTolerance = 1e-9;  // of sums of periods in milliseconds

// How long a host waits at a poll at now_ms, as the page does: in milliseconds, never less
// than 0.
double WaitBeforeFrame(FramePacer& pacer, double now_ms) {
  return std::max(0.0, pacer.Plan(now_ms / 1000).show_at * 1000 - now_ms);
}

TEST(FramePacer, UnpacedNeverWaitsAndWithoutARefreshShowsEveryFrame) {
  for (double rate : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
    FramePacer pacer(rate, 0);
    for (double now : {0.0, 0.0, 1.0, 1000.0}) {
      const PollPlan plan = pacer.Plan(now);
      EXPECT_EQ(plan.show_at, now) << rate;
      EXPECT_TRUE(plan.present) << rate;
    }
  }
}

// However long each frame takes to compute, up to a period, the frames are shown on the
// schedule of the first: no drift from rounding, nothing lost.
TEST(FramePacer, ShowsFramesOnAFixedScheduleWithoutDrift) {
  FramePacer pacer(kVgaFramesPerSecond, 0);
  const double start = 1234.5;
  double now = start;
  for (int frame = 0; frame < 5000; ++frame) {
    const double wait = WaitBeforeFrame(pacer, now);
    ASSERT_GE(wait, 0.0);
    // The sleep lasts whole milliseconds, rounded either way.
    now += std::round(wait);
    ASSERT_NEAR(now, start + frame * kPeriodMs, 0.5) << frame;
    now += (frame * 37 % 13) * 0.9;  // the next frame's work: 0 to 10.8 ms
  }
}

TEST(FramePacer, CatchesUpWithinAPeriodAndStartsAnewWhenFurtherBehind) {
  FramePacer pacer(kVgaFramesPerSecond, 0);
  EXPECT_EQ(WaitBeforeFrame(pacer, 100.0), 0.0);
  EXPECT_NEAR(WaitBeforeFrame(pacer, 101.0), 100.0 + kPeriodMs - 101.0, kTolerance);
  // Frame 2 was due at 100 + 2 periods; half a period late it is shown at once, and frame 3
  // keeps its time.
  const double late = 100.0 + 2.5 * kPeriodMs;
  EXPECT_EQ(WaitBeforeFrame(pacer, late), 0.0);
  EXPECT_NEAR(WaitBeforeFrame(pacer, late), 0.5 * kPeriodMs, kTolerance);
  // A stall of a second: the schedule starts again from the frame that ends it.
  const double stalled = 1200.0;
  EXPECT_EQ(WaitBeforeFrame(pacer, stalled), 0.0);
  EXPECT_NEAR(WaitBeforeFrame(pacer, stalled + 2.0), kPeriodMs - 2.0, kTolerance);
}

}  // namespace
