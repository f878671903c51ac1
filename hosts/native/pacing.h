#pragma once
// The native hosts' pace setting, ZORVA_FPS: the number of frames a second at which the emulated
// PC runs the program (see platform/emulated/frame_pacer.h), and the clock they pace it by.
#include "platform/emulated/frame_pacer.h"

namespace pc::native {

// The values ZORVA_FPS takes are those the page's ?fps= takes: one rule, the emulated PC's.
using emulated::ParseFramesPerSecond;

// The pace that ZORVA_FPS asks for, or the VGA's own where it is unset; a value that is not a
// pace is named in one line on standard error, after program, and the VGA's pace is used.
double FramesPerSecondSetting(const char* program);

// Seconds on the steady clock, from an arbitrary start.
double SteadySeconds();

}  // namespace pc::native
