/*
 * Paces frames by a running due time; a period of 0 means no waiting.
 */
#include "hosts/web/frame_pacer.h"

namespace pc::web {

FramePacer::FramePacer(double frames_per_second)
    : period_ms_(frames_per_second > 0 ? 1000.0 / frames_per_second : 0) {}

double FramePacer::WaitBeforeFrame(double now_ms) {
  if (period_ms_ == 0) return 0;
  if (!started_ || now_ms > due_ms_ + period_ms_) {
    started_ = true;
    due_ms_ = now_ms;
  }
  // With frame due at 110 and now 104, waits 6.
  const double wait_ms = due_ms_ > now_ms ? due_ms_ - now_ms : 0;
  due_ms_ += period_ms_;
  return wait_ms;
}

}  // namespace pc::web
