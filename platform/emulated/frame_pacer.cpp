#include "platform/emulated/frame_pacer.h"

#include <cmath>

namespace pc::emulated {

// By hand rather than with std::from_chars, which the page's C++ library lacks for doubles, and
// never through strtod, whose decimal point is the locale's. The digits and the power of ten are
// exact as doubles up to 15 digits, so their quotient is the nearest double to the text.
bool ParseFramesPerSecond(std::string_view text, double* frames_per_second) {
  double digits = 0;
  double scale = 1;
  bool point = false, any_digit = false, nonzero = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    any_digit = true;
    nonzero = nonzero || c != '0';
    digits = digits * 10 + (c - '0');
    if (point) scale *= 10;
  }
  const double value = digits / scale;
  // A value too small for a double comes out as 0, and is no more unpaced than any other slow one.
  if (!any_digit || !std::isfinite(value) || (nonzero && !(value >= kSlowestFramesPerSecond))) {
    return false;
  }
  *frames_per_second = value;
  return true;
}

FramePacer::FramePacer(double frames_per_second, double refresh_seconds)
    : frame_seconds_(frames_per_second > 0 ? 1 / frames_per_second : 0),
      refresh_seconds_(refresh_seconds) {}

PollPlan FramePacer::Plan(double now) {
  if (frame_seconds_ == 0) {
    if (started_ && now < next_refresh_) return {now, false};
    started_ = true;
    next_refresh_ += refresh_seconds_;
    if (next_refresh_ <= now) next_refresh_ = now + refresh_seconds_;
    return {now, true};
  }
  double due = origin_ + frames_since_ * frame_seconds_;
  if (!started_ || now - due > kStallSeconds) {
    started_ = true;
    origin_ = now;
    frames_since_ = 0;
    due = now;
  }
  ++frames_since_;
  // A frame whose successor is due already would only hold the newer one back.
  return {due, now < due + frame_seconds_};
}

}  // namespace pc::emulated
