// The native hosts' pace setting: which frames-a-second values it takes.
#include "hosts/native/pacing.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vga.h"

namespace {

using pc::native::ParseFramesPerSecond;

TEST(FramesPerSecondSetting, TakesPlainDecimalNumbers) {
  const struct {
    const char* text;
    double value;
  } kCases[] = {{"70.086", 70.086}, {"1", 1},           {"0", 0},         {"0.5", 0.5},
                {"240", 240},       {"007", 7},         {"5.", 5},        {".25", 0.25},
                {"0.000", 0},       {"0.000001", 1e-6}, {"1000000", 1e6}, {"0.0000010", 1e-6}};
  for (const auto& c : kCases) {
    double value = -1;
    EXPECT_TRUE(ParseFramesPerSecond(c.text, &value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// Slower than a frame in 11.6 days is refused, down to values that a double cannot hold, which
// are not taken for 0; so is a number too large for one.
TEST(FramesPerSecondSetting, RefusesPacesOutsideItsRange) {
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const std::string huge = "1" + std::string(400, '0');
  for (const std::string& text : {std::string("0.0000009"), std::string("0.0000001"),
                                  std::string("0.00000099999"), tiny, huge, huge + ".5"}) {
    double value = kVgaFramesPerSecond;
    EXPECT_FALSE(ParseFramesPerSecond(text, &value)) << text.substr(0, 20);
    EXPECT_EQ(value, kVgaFramesPerSecond) << text.substr(0, 20);
  }
}

TEST(FramesPerSecondSetting, RefusesAnythingElseAndKeepsTheDefault) {
  for (const char* text :
       {"",    " ",    "abc", "-1",  "-0",    "+5", "1x",  " 1",  "1 ",       "1,5",
        "1e3", "0x10", "inf", "nan", "1.2.3", ".",  "..5", "1..", "\xD9\xA1", "1\t"}) {
    double value = kVgaFramesPerSecond;
    EXPECT_FALSE(ParseFramesPerSecond(text, &value)) << '"' << text << '"';
    EXPECT_EQ(value, kVgaFramesPerSecond) << '"' << text << '"';
  }
}

}  // namespace
