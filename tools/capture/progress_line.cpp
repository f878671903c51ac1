/*
 * Keeps one terminal line up to date during a capture. Update draws the text from FormatProgress
 * when a redraw is due, padded to hide the one before, and Clear blanks it. Both rely on shown_
 * for the width to cover.
 */
#include "tools/capture/progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::chrono::seconds kQuietStart{1};
constexpr std::chrono::milliseconds kRefresh{250};

}  // namespace

std::string FormatProgress(std::uint64_t done, std::uint64_t total, double elapsed_seconds) {
  std::string line = std::to_string(done) + " of " + std::to_string(total) + " frames";
  if (done == 0 || elapsed_seconds <= 0) return line;
  const double rate = static_cast<double>(done) / elapsed_seconds;
  // 300 of 1000 frames in 2 s is 150 frames/s, and 700 / 150 = 4.67 gives 5 s left. done must not
  // exceed total, as the subtraction is unsigned.
  const auto seconds_left =
      static_cast<std::uint64_t>(std::ceil(static_cast<double>(total - done) / rate));
  return line + ", " + std::to_string(static_cast<std::uint64_t>(std::lround(rate))) +
         " frames/s, " + std::to_string(seconds_left) + " s left";
}

// start_ is declared before next_update_, so it is already set when the quiet second is added to
// it.
ProgressLine::ProgressLine(std::FILE* terminal, std::uint64_t total)
    : terminal_(isatty(fileno(terminal)) ? terminal : nullptr),
      total_(total),
      next_update_(start_ + kQuietStart) {}

void ProgressLine::Update(std::uint64_t done) {
  if (terminal_ == nullptr) return;
  const Clock::time_point now = Clock::now();
  if (now < next_update_) return;
  next_update_ = now + kRefresh;
  const std::chrono::duration<double> elapsed = now - start_;
  const std::string line = "zorva-capture: " + FormatProgress(done, total_, elapsed.count());
  // Spaces cover what is left of a longer line before.
  std::fprintf(terminal_, "\r%s%*s", line.c_str(),
               static_cast<int>(shown_ > line.size() ? shown_ - line.size() : 0), "");
  std::fflush(terminal_);
  // The widest line since the last Clear, so that Clear blanks every column written.
  shown_ = std::max(shown_, line.size());
}

void ProgressLine::Clear() {
  if (terminal_ == nullptr || shown_ == 0) return;
  std::fprintf(terminal_, "\r%*s\r", static_cast<int>(shown_), "");
  std::fflush(terminal_);
  shown_ = 0;
}
