#pragma once
// The PC keyboard's codes that the demo and its hosts name: scan codes of set 1 as port 60h
// holds them (the make code while a key is down, make + 80h after release), and the character
// that a key types into the BIOS buffer.
#include <cstdint>

inline constexpr std::uint8_t kEscapeMakeCode = 0x01;
inline constexpr char kEscapeCharacter = 27;

// What the keyboard sends for a press of Pause (and nothing for its release). The BIOS takes
// the first three bytes as Pause and then holds the running program until a key that types is
// pressed; that keystroke only ends the pause.
inline constexpr std::uint8_t kPauseKeyBytes[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};

// What the keyboard sends for Print Screen, alone: an extended fake Shift, then its own extended
// code, and the reverse for the release. The BIOS types nothing for it.
inline constexpr std::uint8_t kPrintScreenPressBytes[] = {0xE0, 0x2A, 0xE0, 0x37};
inline constexpr std::uint8_t kPrintScreenReleaseBytes[] = {0xE0, 0xB7, 0xE0, 0xAA};
