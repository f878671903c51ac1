#pragma once
// zorva-capture.exe's outputs: raw frames and PNG pictures, one file or a folder of them, each
// written under a temporary name beside its own and renamed once complete. GIF and video are
// left to the Linux zorva-capture, whose libraries the Windows build does not have.
#include <memory>
#include <string>

#include "tools/capture/capture_options.h"
#include "tools/capture/frame_sink.h"

// Checks that the output can be written and opens it; nullptr with error set where it cannot.
std::unique_ptr<FrameSink> OpenWindowsFrameSink(const CaptureOptions& options, std::string* error);
