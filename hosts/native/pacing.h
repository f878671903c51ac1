#pragma once
// The native hosts' pace setting, ZORVA_FPS: the number of frames a second at which the emulated
// PC runs the program (see platform/emulated/frame_pacer.h), and the clock they pace it by.

namespace pc::native {

// Reads a frames-a-second setting: a positive decimal number, or 0 for unpaced. Returns false,
// leaving *frames_per_second alone, for anything else (empty, signed, not finite, an exponent,
// other characters).
bool ParseFramesPerSecond(const char* text, double* frames_per_second);

// The pace that ZORVA_FPS asks for, or the VGA's own where it is unset; a value that is not a
// pace is named in one line on standard error, after program, and the VGA's pace is used.
double FramesPerSecondSetting(const char* program);

// Seconds on the steady clock, from an arbitrary start.
double SteadySeconds();

}  // namespace pc::native
