#pragma once
// The command line of zorva-capture.
#include <cstdint>
#include <string>

#include "hosts/native/command_line.h"

struct CaptureOptions {
  std::uint32_t first_frame = 0;
  std::uint32_t last_frame = 0;  // the last frame captured: A + a whole number of steps
  std::uint32_t step = 1;        // every step-th frame from first_frame on
  std::string output;
  int scale = 1;        // each picture pixel becomes scale × scale output pixels
  bool aspect = false;  // each pixel 5 wide and 6 high first, the 4:3 shape of a VGA monitor
  int jobs = 0;         // how many frames to encode at once; 0: as many as there are cores
  std::uint32_t heap_bytes = 0;  // set from the emulated PC's default unless --heap is given
  bool has_break = false;
  std::uint32_t break_frame = 0;
  bool help = false;     // --help: show the help and do nothing else
  bool version = false;  // --version
};

// -o -: the frames as .raw on standard output, for a pipe to another program.
inline constexpr char kStandardOutputName[] = "-";

inline constexpr std::uint32_t kMaxFrameNumber = 999'999'999;
inline constexpr int kMaxScale = 8;
inline constexpr int kMaxJobs = 64;

// The options, their synopsis and the help: what the parser below accepts.
extern const command_line::Program kCaptureProgram;

// Parses argv into options. On a bad command line returns false and sets error to one short
// sentence naming the problem.
bool ParseCaptureOptions(int argc, const char* const* argv, std::uint32_t default_heap_bytes,
                         std::uint32_t max_heap_bytes, CaptureOptions* options, std::string* error);
