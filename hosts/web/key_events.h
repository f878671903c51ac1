#pragma once
// Key events as the page hands them to the emulated keyboard, one integer each (keys.js packs
// them):
//   bits 0-7   the key's set-1 make code
//   bits 8-15  the character the BIOS types into its buffer for the press
//   bit 16     set for a release
//   bit 17     set when the press is typed into the buffer; keys that the BIOS keeps as shift
//              states (Shift, Ctrl, Alt, the locks) reach the port only
//   bit 18     alone: a press of Pause, whose bytes are kPauseKeyBytes
//   bit 19     Print Screen, whose bytes are kPrintScreenPressBytes, or with bit 16
//              kPrintScreenReleaseBytes
// Extended keys send E0h before their make code; the make code follows at once and is what the
// port holds at any poll, so only the buffer's character (E0h for keys with no character of
// their own) tells them apart.
#include <cstdint>

namespace pc::web {

inline constexpr std::int32_t kKeyReleased = 1 << 16;
inline constexpr std::int32_t kKeyTyped = 1 << 17;
inline constexpr std::int32_t kPausePressed = 1 << 18;
inline constexpr std::int32_t kPrintScreen = 1 << 19;

// Passes one packed key event to the keyboard controller and the BIOS keyboard handler.
void ApplyKeyEvent(std::int32_t event);

}  // namespace pc::web
