#pragma once
// Frames as a looping animated GIF through giflib: each frame with its own 256-colour map, each
// lasting as long as the VGA shows it, to the centisecond.
#include <memory>
#include <string>

#include "tools/capture/capture_options.h"
#include "tools/capture/frame_sink.h"

std::unique_ptr<FrameSink> OpenGifSink(const CaptureOptions& options, std::string* error);
