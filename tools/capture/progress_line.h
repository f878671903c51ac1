#pragma once
// A line on standard error that tells how far a long capture has come, rewritten in place. It
// shows only on a terminal, and only once the capture has taken a second, so that short runs and
// logs stay clean.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

// "120 of 12300 frames, 850 frames/s, 15 s left": the time left is rounded up.
std::string FormatProgress(std::uint64_t done, std::uint64_t total, double elapsed_seconds);

class ProgressLine {
 public:
  ProgressLine(std::FILE* terminal, std::uint64_t total);
  // Call after each frame captured.
  void Update(std::uint64_t done);
  // Takes the line away, for what is written next.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* terminal_;  // nullptr where the output is not a terminal
  std::uint64_t total_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point next_update_;
  std::size_t shown_ = 0;  // characters of the line on the screen
};
