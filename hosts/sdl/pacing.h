#pragma once
// The window's pace setting, ZORVA_FPS: the number of frames a second at which the windowed PC
// runs the program (see platform/emulated/frame_pacer.h).

namespace pc::sdl {

// Reads a frames-a-second setting: a positive decimal number, or 0 for unpaced. Returns false,
// leaving *frames_per_second alone, for anything else (empty, signed, not finite, an exponent,
// other characters).
bool ParseFramesPerSecond(const char* text, double* frames_per_second);

}  // namespace pc::sdl
