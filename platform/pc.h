#pragma once
// The PC services the demo relies on: the BIOS video service (INT 10h), the VGA DAC ports, the
// keyboard controller's data port, the DOS heap and environment, the console, and the end of the
// process. Two implementations provide exactly these: the emulated PC (platform/emulated/), which
// the headless, window and browser hosts drive, and the DOS services on the PC itself
// (platform/dos/), where each DOS program adds its own InByte. The demo core and the drawing unit
// see nothing else of the machine. Frame-buffer bytes are reached through the far accessors of
// far.h.
#include <cstddef>
#include <cstdint>

#include "platform/far.h"

namespace pc {

// Port numbers and BIOS values the demo uses.
inline constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr std::uint16_t kDacDataPort = 0x3C9;
inline constexpr std::uint16_t kKeyboardDataPort = 0x60;
inline constexpr std::uint8_t kGraphicsMode13h = 0x13;
inline constexpr std::uint8_t kTextMode3 = 0x03;

// BIOS video service, INT 10h.
void SetVideoMode(std::uint8_t mode);  // AH = 00h; bit 7 clear: clears memory, default palette
std::uint8_t GetVideoMode();           // AH = 0Fh
FarPointer GetFont8x8();               // AX = 1130h, BH = 03h: glyphs of characters 0..127
std::uint8_t ReadAttributeAtCursor();  // AH = 08h: attribute of the text cell under the cursor

// I/O ports: the DAC takes OUT to 3C8h/3C9h; port 60h is read once a frame.
void OutByte(std::uint16_t port, std::uint8_t value);
std::uint8_t InByte(std::uint16_t port);

// DOS memory: the program's heap. Returns false when the heap cannot supply the block.
bool AllocateMemory(std::uint32_t bytes, FarPointer* block);
// Returns false when block is not one that AllocateMemory handed out.
bool FreeMemory(FarPointer block, std::uint32_t bytes);

// The DOS environment: copies the value of name (without its terminator) into buffer, at most
// size bytes, and returns the value's full length; returns -1 when the variable is not set.
long ReadEnvironment(const char* name, char* buffer, std::size_t size);

// The process's standard output (DOS handle 1), one character at a time. Never fails visibly.
void WriteStandardOutput(char c);

// The console: text at the cursor on the text screen, in the given attribute. A line end is a
// carriage return then a line feed.
void WriteConsole(char c, std::uint8_t attribute);
// Ctrl-Break: from HookBreak on, a Ctrl-Break sets *flag to 1. Terminate restores the handler.
void HookBreak(volatile std::uint8_t* flag);
// Discards every keystroke waiting in the BIOS keyboard buffer.
void FlushKeyboardBuffer();

// The floating-point coprocessor, for the numeric start-up. CoprocessorPresent probes for one;
// StartCoprocessor puts the one there is in its initial state: 64-bit significands rounding to
// nearest, every exception masked. A run on the emulation path calls neither.
bool CoprocessorPresent();
void StartCoprocessor();

// Ends the process: closes standard input and output, restores every interrupt handler the
// start-up took over and hands exit_code to the operating system.
[[noreturn]] void Terminate(std::uint8_t exit_code);

}  // namespace pc
