// How fast the windowed PC plays the program: the frames-a-second setting and the schedule.
#include "hosts/sdl/pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/vga.h"

namespace {

using pc::sdl::FramePacer;
using pc::sdl::ParseFramesPerSecond;
using pc::sdl::PollPlan;

TEST(FramesPerSecondSetting, TakesPlainDecimalNumbers) {
  const struct {
    const char* text;
    double value;
  } kCases[] = {{"70.086", 70.086}, {"1", 1}, {"0", 0}, {"0.5", 0.5}, {"240", 240}, {"007", 7}};
  for (const auto& c : kCases) {
    double value = -1;
    EXPECT_TRUE(ParseFramesPerSecond(c.text, &value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(FramesPerSecondSetting, RefusesAnythingElseAndKeepsTheDefault) {
  for (const char* text : {"", " ", "abc", "-1", "-0", "+5", "1x", " 1", "1 ", "1,5", "1e3", "0x10",
                           "inf", "nan", "1.2.3", "."}) {
    double value = kVgaFramesPerSecond;
    EXPECT_FALSE(ParseFramesPerSecond(text, &value)) << '"' << text << '"';
    EXPECT_EQ(value, kVgaFramesPerSecond) << '"' << text << '"';
  }
}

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

// Two frames a second: each frame is held until its turn; a slow frame shows as soon as it is
// ready and the schedule keeps its beat; a stall of more than a frame starts it afresh.
TEST(FramePacer, PacedFramesKeepTheirBeat) {
  ExpectPlans(FramePacer(2, 0.01), {{10.0, 10.0, true},
                                    {10.01, 10.5, true},
                                    {10.52, 11.0, true},
                                    {11.7, 11.5, true},
                                    {11.71, 12.0, true},
                                    {13.2, 13.2, true},
                                    {13.21, 13.7, true}});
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

}  // namespace
