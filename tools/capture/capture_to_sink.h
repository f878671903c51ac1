#pragma once
// What both zorva-captures do once their output is open: the run into the sink with a progress
// line on standard error, the output completed, and what went wrong said in one line.
#include "tools/capture/capture_options.h"
#include "tools/capture/frame_sink.h"

// Runs the capture into sink and completes it; the tool's exit code. pause waits a moment, while
// a sink that encodes elsewhere is still busy.
int CaptureToSink(const CaptureOptions& options, FrameSink* sink, void (*pause)());
