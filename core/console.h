#pragma once
// The console: text at the cursor of the text screen in the attribute found there at start-up,
// and the watch for Ctrl-Break, which the console looks at whenever it writes.
#include <cstdint>

// Switches a graphics display back to 80×25 text, takes the attribute under the cursor (without
// blink) and starts watching for Ctrl-Break.
void ConsoleStartup();

// Writes text and a line end at the cursor. A Ctrl-Break noted by then ends the process: the
// flag is cleared, waiting keystrokes are discarded, "^C" and a line end follow and the exit code
// is kBreakExitCode.
void ConsoleWriteLine(const char* text);

// The exit code of the end that a Ctrl-Break makes.
inline constexpr std::uint8_t kBreakExitCode = 255;
