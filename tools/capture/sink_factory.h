#pragma once
// The sink for an output, chosen by its extension: raw frames, PNG pictures, a GIF animation or a
// video.
#include <memory>
#include <string>

#include "tools/capture/capture_options.h"
#include "tools/capture/frame_sink.h"

// Checks that the output can be written and opens it; nullptr with error set where it cannot.
std::unique_ptr<FrameSink> OpenFrameSink(const CaptureOptions& options, std::string* error);
