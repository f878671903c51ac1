#pragma once
// Real-mode memory as the demo sees it: a segment and an offset. Surfaces are whole segments,
// so the drawing code reaches their bytes only through the accessors below, which each host
// family provides in its own far_access.h (an emulated address space, or real segments on DOS).
#include <cstdint>

struct FarPointer {
  std::uint16_t segment;
  std::uint16_t offset;
};

#include "far_access.h"
