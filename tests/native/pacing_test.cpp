// The native hosts' pace setting: which frames-a-second values it takes.
#include "hosts/native/pacing.h"

#include <gtest/gtest.h>

#include "platform/vga.h"

namespace {

using pc::native::ParseFramesPerSecond;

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

}  // namespace
