#pragma once
// The mode-13h frame as true-colour pixels, as the window and the terminal draw it: each palette
// index through the DAC entry it names, each 6-bit level as 8 bits (DacLevelTo8Bit).
#include <cstdint>

#include "platform/emulated/machine.h"
#include "platform/vga.h"

// The 256 DAC entries as 0xAARRGGBB colours, opaque.
void DacColours(const pc::emulated::Rgb* dac, std::uint32_t* colours);

// Each of the kScreenPixels palette indices as its colour.
void FramePixels(const std::uint8_t* indices, const std::uint32_t* colours, std::uint32_t* pixels);
