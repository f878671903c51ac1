#pragma once
// One whole frame of the demo, drawn into the BackBuffer: the terrain of 106 × 100 cells with the
// embossed banner, a shrunken inset of it bobbing in the lower right, and the inset's black frame.
#include <cstdint>

#include "core/field_size.h"
#include "draw/draw.h"

// The palette index of every terrain cell, [h][j], recomputed each frame.
extern std::uint8_t ColourField[kFieldColumns][kFieldRows];

struct CellKernels;
struct FixedCellKernels;

// Draws the frame for the counters scroll (0..245) and phase (0..99).
void ComposeFrame(std::int16_t scroll, std::int16_t phase);
// The same on the given forms of the bulk steps (see cell_kernels.h and fixed_frame.h) rather
// than the processor's.
#if !ZORVA_FIXED_POINT_ONLY
void ComposeFrame(std::int16_t scroll, std::int16_t phase, const CellKernels& kernels);
#endif
void ComposeFrame(std::int16_t scroll, std::int16_t phase, const FixedCellKernels& kernels);
