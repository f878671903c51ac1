#pragma once
// The exit codes that the native hosts add to the program's own (0, 203 and 255) and to that of a
// bad command line (2, command_line::kUsageExitCode).

namespace pc::native {

// The display that the host shows the demo on cannot be had: no window can be opened, or standard
// output is not a terminal that can show it. EX_UNAVAILABLE of sysexits.h.
inline constexpr int kNoDisplayExitCode = 69;

}  // namespace pc::native
