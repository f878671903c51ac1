#pragma once
// Where captured frames go: the interface of every sink. sink_factory.h picks one for an output.
#include <cstdint>
#include <string>

#include "picture/captured_frame.h"

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual bool Write(const CapturedFrame& frame, std::string* error) = 0;
  // Completes the output; until then nothing stands under its final name.
  virtual bool Finish(std::string* error) = 0;

  // A sink may have the frames made elsewhere, in parallel: then the frames handed to it are not
  // yet the frames done, and Finish must wait while it is busy.
  virtual std::uint64_t FramesDone(std::uint64_t handed) const { return handed; }
  virtual bool Busy() { return false; }
};
