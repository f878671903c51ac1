#pragma once
// The PC keyboard's codes that the demo and its hosts name: scan codes of set 1 as port 60h
// holds them (the make code while a key is down, make + 80h after release), and the character
// that a key types into the BIOS buffer.
#include <cstdint>

inline constexpr std::uint8_t kEscapeMakeCode = 0x01;
inline constexpr char kEscapeCharacter = 27;
