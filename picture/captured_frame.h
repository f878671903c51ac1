#pragma once
// A frame as it was on the screen: what the capture tool's sinks take, and what a picture is
// made of.
#include <cstdint>

#include "platform/emulated/machine.h"

struct CapturedFrame {
  std::uint32_t number;
  const std::uint8_t* pixels;        // 64,000 palette indices, as the frame buffer holds them
  const pc::emulated::Rgb* palette;  // 256 DAC entries, 6-bit levels
};
