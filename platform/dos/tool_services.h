#pragma once
// DOS services that only the project's DOS tools use (the demo reads no command line and writes
// no file): the command tail and files written from far memory.
#include <cstdint>

#include "platform/far.h"

namespace pc::dos {

// The command tail that DOS keeps in the program segment prefix, with its leading blanks
// dropped, as a zero-terminated string (at most 127 characters) in buffer.
void ReadCommandTail(char (&buffer)[128]);

// Creates (or truncates) the file name; returns its handle, or -1 when DOS refuses.
int CreateFile(const char* name);
// Writes count bytes from source; false unless DOS wrote them all.
bool WriteFile(int handle, FarPointer source, std::uint16_t count);
void CloseFile(int handle);

// A command tail "PROGRAM [ARGUMENTS]", as the tools that run another program take it: ends the
// program's name at its first blank and returns the arguments after it (perhaps empty), or
// nullptr when the tail names no program.
char* SplitProgramTail(char* tail);

// Runs the program at path with the command tail arguments (at most 125 characters) and returns
// its exit code, or -1 when DOS cannot start it. Relies on DOS 3 or later, which keeps SS:SP.
int RunProgram(const char* path, const char* arguments);

// Writes the zero-terminated text to standard output.
void WriteText(const char* text);

// The near address of buffer as a far pointer into the data segment.
FarPointer NearToFar(const void* buffer);

}  // namespace pc::dos
