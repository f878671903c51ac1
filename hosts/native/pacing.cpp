#include "hosts/native/pacing.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/vga.h"

namespace pc::native {

bool ParseFramesPerSecond(const char* text, double* frames_per_second) {
  const char* end = text + std::strlen(text);
  double value = 0;
  const auto [stop, error] = std::from_chars(text, end, value, std::chars_format::fixed);
  if (error != std::errc() || stop != end || !std::isfinite(value) || std::signbit(value))
    return false;
  *frames_per_second = value;
  return true;
}

double FramesPerSecondSetting(const char* program) {
  double frames_per_second = kVgaFramesPerSecond;
  const char* value = std::getenv("ZORVA_FPS");
  if (value != nullptr && !ParseFramesPerSecond(value, &frames_per_second)) {
    std::fprintf(stderr,
                 "%s: ZORVA_FPS=\"%s\" is not a number of frames a second (a positive number, "
                 "or 0 for as fast as possible); playing at %.3f\n",
                 program, value, kVgaFramesPerSecond);
  }
  return frames_per_second;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace pc::native
