#pragma once
// The enlargement that zorva-capture's options ask for.
#include "picture/picture_scale.h"
#include "tools/capture/capture_options.h"

// --scale K alone gives K × K blocks; --aspect makes them kAspectScale's first, then scales those.
PictureScale ScaleFor(const CaptureOptions& options);
