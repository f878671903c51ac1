#pragma once
// One run of the real program on the headless PC, handing the frames asked for to a sink.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/capture/capture_options.h"
#include "tools/capture/frame_sink.h"

struct CaptureRun {
  int exit_code = 0;           // the program's
  std::uint32_t captured = 0;  // frames the sink took
  bool write_failed = false;   // the sink failed, with error set; the run then ended early
  std::string error;
  std::string console_text;  // what the program wrote on the text screen, line ends as "\n"
};

// The number of frames the options ask for.
std::uint32_t WantedFrames(const CaptureOptions& options);

// Runs the program from start to end: Escape is held from the last wanted frame's poll on.
// after_frame is told the count of frames captured so far. The program's standard output goes
// to program_output, or nowhere where that is nullptr.
CaptureRun RunCapture(const CaptureOptions& options, FrameSink* sink, std::FILE* program_output,
                      const std::function<void(std::uint32_t captured)>& after_frame);
