#pragma once
// Frames as a video through the ffmpeg program (see ffmpeg_encoder.h). A long capture is cut into
// parts that are made at once, each by a process of its own, and then joined without re-encoding.
#include <memory>
#include <string>

#include "tools/capture/capture_options.h"
#include "tools/capture/frame_sink.h"

// Whether the extension names a video format.
bool IsVideoExtension(const std::string& extension);

std::unique_ptr<FrameSink> OpenVideoSink(const CaptureOptions& options,
                                         const std::string& extension, std::string* error);
