/*
 * Supplies the playing pace and the clock to time it by. The pace starts at the VGA's rate, which
 * an unset ZORVA_FPS keeps; a refused value is reported without ending the program.
 */
#include "hosts/native/pacing.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "hosts/native/quoted.h"
#include "platform/vga.h"

namespace pc::native {

double FramesPerSecondSetting(const char* program) {
  double frames_per_second = kVgaFramesPerSecond;
  const char* value = std::getenv("ZORVA_FPS");
  if (value != nullptr && !ParseFramesPerSecond(value, &frames_per_second)) {
    std::fprintf(stderr,
                 "%s: ZORVA_FPS=%s is not a number of frames a second (0 for as fast as "
                 "possible, or a decimal number from %.6f up); playing at %.3f\n",
                 program, Quoted(value).c_str(), emulated::kSlowestFramesPerSecond,
                 kVgaFramesPerSecond);
  }
  return frames_per_second;
}

double SteadySeconds() {
  // The steady clock never goes back, but its epoch is unspecified: only differences mean
  // anything.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace pc::native
