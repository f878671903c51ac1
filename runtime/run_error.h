#pragma once
// The language runtime's end of the process on a run-time error.
#include <cstdint>

#include "platform/far.h"

// Run-time error numbers the program can meet.
inline constexpr std::uint8_t kHeapOverflowError = 203;
inline constexpr std::uint8_t kInvalidPointerError = 204;

// Writes "Runtime error NNN at SSSS:OOOO." and a line end to the standard output, one character
// at a time, and ends the process with code as its exit code. site names the failing request.
[[noreturn]] void RunError(std::uint8_t code, FarPointer site);
