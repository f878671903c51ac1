#include "hosts/web/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/vga.h"

namespace {

using pc::web::FramePacer;

constexpr double kPeriodMs = 1000.0 / kVgaFramesPerSecond;
constexpr double kTolerance = 1e-9;  // of sums of periods in milliseconds

TEST(FramePacer, UnpacedNeverWaits) {
  for (double rate : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
    FramePacer pacer(rate);
    for (double now : {0.0, 0.0, 1.0, 1000.0}) EXPECT_EQ(pacer.WaitBeforeFrame(now), 0.0) << rate;
  }
}

// However long each frame takes to compute, up to a period, the frames are shown on the
// schedule of the first: no drift from rounding, nothing lost.
TEST(FramePacer, ShowsFramesOnAFixedScheduleWithoutDrift) {
  FramePacer pacer(kVgaFramesPerSecond);
  const double start = 1234.5;
  double now = start;
  for (int frame = 0; frame < 5000; ++frame) {
    const double wait = pacer.WaitBeforeFrame(now);
    ASSERT_GE(wait, 0.0);
    // The sleep lasts whole milliseconds, rounded either way.
    now += std::round(wait);
    ASSERT_NEAR(now, start + frame * kPeriodMs, 0.5) << frame;
    now += (frame * 37 % 13) * 0.9;  // the next frame's work: 0 to 10.8 ms
  }
}

TEST(FramePacer, CatchesUpWithinAPeriodAndStartsAnewWhenFurtherBehind) {
  FramePacer pacer(kVgaFramesPerSecond);
  EXPECT_EQ(pacer.WaitBeforeFrame(100.0), 0.0);
  EXPECT_NEAR(pacer.WaitBeforeFrame(101.0), 100.0 + kPeriodMs - 101.0, kTolerance);
  // Frame 2 was due at 100 + 2 periods; half a period late it is shown at once, and frame 3
  // keeps its time.
  const double late = 100.0 + 2.5 * kPeriodMs;
  EXPECT_EQ(pacer.WaitBeforeFrame(late), 0.0);
  EXPECT_NEAR(pacer.WaitBeforeFrame(late), 0.5 * kPeriodMs, kTolerance);
  // A stall of a second: the schedule starts again from the frame that ends it.
  const double stalled = 1200.0;
  EXPECT_EQ(pacer.WaitBeforeFrame(stalled), 0.0);
  EXPECT_NEAR(pacer.WaitBeforeFrame(stalled + 2.0), kPeriodMs - 2.0, kTolerance);
}

}  // namespace
