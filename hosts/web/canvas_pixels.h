#pragma once
// The mode-13h frame as a canvas's ImageData holds it: 320×200 pixels from the top row down,
// each as red, green, blue and an opaque alpha byte, the colours those of the DAC entries the
// frame's bytes index.
#include <cstddef>
#include <cstdint>

#include "platform/emulated/machine.h"
#include "platform/vga.h"

namespace pc::web {

inline constexpr std::size_t kCanvasPixelBytes = std::size_t{kScreenWidth} * kScreenHeight * 4;

// frame holds 64,000 palette indices; pixels receives kCanvasPixelBytes.
void FrameToCanvasPixels(const std::uint8_t* frame, const emulated::Rgb* dac, std::uint8_t* pixels);

}  // namespace pc::web
