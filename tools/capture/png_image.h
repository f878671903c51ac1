#pragma once
// One frame as an indexed-colour PNG picture, through libpng.
#include <cstdio>
#include <string>

#include "tools/capture/frame_sink.h"

bool WritePng(const CapturedFrame& frame, std::FILE* out, std::string* error);
