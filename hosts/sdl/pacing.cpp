/*
 * Parses a pace strictly, storing it only if the whole text counts.
 */
#include "hosts/sdl/pacing.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace pc::sdl {

bool ParseFramesPerSecond(const char* text, double* frames_per_second) {
  const char* end = text + std::strlen(text);
  double value = 0;
  const auto [stop, error] = std::from_chars(text, end, value, std::chars_format::fixed);
  // The stop test refuses "70fps" and "7e1"; signbit refuses "-0", which is not below zero.
  if (error != std::errc() || stop != end || !std::isfinite(value) || std::signbit(value))
    return false;
  *frames_per_second = value;
  return true;
}

}  // namespace pc::sdl
