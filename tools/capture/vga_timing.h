#pragma once
// The pace at which a VGA shows mode-13h frames: a 25.175 MHz dot clock over 800 × 449 dots a
// frame, about 70.086 frames a second.
#include <cstdint>

#include "platform/vga.h"

// When the n-th picture of a capture that takes every step-th frame starts, to the nearest
// centisecond. Delays taken as differences of these keep the total time right, however the
// roundings fall; the quotient is never exactly halfway.
constexpr std::int64_t PictureStartCentiseconds(std::int64_t n, std::int64_t step) {
  const std::int64_t dots = n * step * kVgaDotsPerFrame * 100;
  return (2 * dots + kVgaDotsPerSecond) / (2 * kVgaDotsPerSecond);
}

// The longest that any one picture of such a capture lasts, in centiseconds.
constexpr std::int64_t LongestPictureCentiseconds(std::int64_t step) {
  return (step * kVgaDotsPerFrame * 100 + kVgaDotsPerSecond - 1) / kVgaDotsPerSecond;
}
