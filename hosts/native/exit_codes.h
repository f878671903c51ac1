#pragma once
// The exit codes that the native hosts add to the program's own (0, 203 and 255).

namespace pc::native {

// A bad command line; the code zorva-capture gives one too.
inline constexpr int kUsageExitCode = 2;

// The display that the host shows the demo on cannot be had: no window can be opened, or standard
// output is not a terminal that can show it. EX_UNAVAILABLE of sysexits.h.
inline constexpr int kNoDisplayExitCode = 69;

}  // namespace pc::native
