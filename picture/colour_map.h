#pragma once
// The colours of a frame's palette as pictures hold them: each of the 256 DAC entries as an 8-bit
// red, green, blue triple, each 6-bit level as DacLevelTo8Bit makes it.
#include <cstdint>

#include "platform/emulated/machine.h"

inline constexpr int kColourMapBytes = 256 * 3;

// The palette's 6-bit levels as 8-bit red, green, blue triples.
void ColourMapOf(const pc::emulated::Rgb* palette, std::uint8_t* colour_map);
