#include "platform/emulated/frame_pacer.h"

namespace pc::emulated {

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
