#pragma once
// One frame as a PNG picture, through libpng. At its own size it is an indexed-colour picture that
// holds exactly the frame's bytes and palette; enlarged it is an RGB picture. Written row by row,
// so memory stays one row whatever the size.
#include <cstdio>
#include <string>

#include "tools/capture/frame_sink.h"
#include "tools/capture/picture_scale.h"

bool WritePng(const CapturedFrame& frame, const PictureScale& scale, std::FILE* out,
              std::string* error);
