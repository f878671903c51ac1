// A native program's setting from the environment: the value, the fallback, and the one line that
// names a value refused.
#include "hosts/native/environment_setting.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

namespace {

// Every test goes through this one process-wide variable, so each sets or unsets it before calling
// Level, and those that set it unset it afterwards.
constexpr char kVariable[] = "ZORVA_ENVIRONMENT_SETTING_TEST";

// Matches whole strings only, and leaves *level untouched when it refuses.
bool ParseLevel(const char* text, int* level) {
  if (std::strcmp(text, "low") == 0) {
    *level = 1;
  } else if (std::strcmp(text, "high") == 0) {
    *level = 9;
  } else {
    return false;
  }
  return true;
}

// The fallback, 5, differs from both parsed levels, 1 and 9, so the result alone tells which path
// was taken.
int Level(std::string* message) {
  testing::internal::CaptureStderr();
  const int level =
      pc::native::EnvironmentSetting("prog", kVariable, 5, ParseLevel, "neither low nor high");
  *message = testing::internal::GetCapturedStderr();
  return level;
}

TEST(EnvironmentSetting, IsTheFallbackWhereUnset) {
  unsetenv(kVariable);
  std::string message;
  EXPECT_EQ(Level(&message), 5);
  EXPECT_EQ(message, "");
}

TEST(EnvironmentSetting, IsTheValueAsParsed) {
  setenv(kVariable, "high", 1);
  std::string message;
  EXPECT_EQ(Level(&message), 9);
  EXPECT_EQ(message, "");
  unsetenv(kVariable);
}

TEST(EnvironmentSetting, NamesARefusedValueQuotedAndFallsBack) {
  // The trailing newline must come out as the four characters \x0A, which keeps the message to one
  // line.
  setenv(kVariable, "loud\n", 1);
  std::string message;
  EXPECT_EQ(Level(&message), 5);
  EXPECT_EQ(message, "prog: ZORVA_ENVIRONMENT_SETTING_TEST='loud\\x0A' is neither low nor high\n");
  unsetenv(kVariable);
}

}  // namespace
