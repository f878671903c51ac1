#pragma once
// The command line of zorva-capture.
#include <cstdint>
#include <string>

struct CaptureOptions {
  std::uint32_t first_frame = 0;
  std::uint32_t last_frame = 0;
  std::string output;
  std::uint32_t heap_bytes = 0;  // set from the emulated PC's default unless --heap is given
  bool has_break = false;
  std::uint32_t break_frame = 0;
  bool help = false;
};

inline constexpr std::uint32_t kMaxFrameNumber = 999'999'999;
inline constexpr char kCaptureUsage[] =
    "usage: zorva-capture --frames A[..B] -o OUT.raw|OUT.png [--heap BYTES] [--break-at N]";

// Parses argv into options. On a bad command line returns false and sets error to one short
// sentence naming the problem.
bool ParseCaptureOptions(int argc, const char* const* argv, std::uint32_t default_heap_bytes,
                         std::uint32_t max_heap_bytes, CaptureOptions* options, std::string* error);
