#pragma once
// The program: start-up, the frame loop and the tear-down. ZorvaMain is the process's entry
// once the platform has zero-filled the globals and set up the heap; it never returns, ending the
// process through the platform with kEndExitCode after Escape (or 203 or 255, see the console and
// the drawing unit).
#include <cstdint>

[[noreturn]] void ZorvaMain();

// Presents frame after frame until the Escape poll reads Escape's press code.
void RunFrames();

// The exit code of the program's end after Escape.
inline constexpr std::uint8_t kEndExitCode = 0;

inline constexpr std::int16_t kPhasePeriod = 100;
inline constexpr std::int16_t kScrollPeriod = 246;
inline constexpr char kFarewellLine[] = "ZORVA demoja.";
