#pragma once
// Frames as a video, through the ffmpeg program: the frames are piped to it as RGB pictures at the
// VGA's pace. .mp4 is H.264 and .webm is VP9, both lossless in 4:4:4 (every colour within one
// level of 255 of the frame's, from the conversion to YUV).
#include <memory>
#include <string>

#include "tools/capture/capture_options.h"
#include "tools/capture/frame_sink.h"

// Whether the extension names a video format.
bool IsVideoExtension(const std::string& extension);

std::unique_ptr<FrameSink> OpenVideoSink(const CaptureOptions& options,
                                         const std::string& extension, std::string* error);
