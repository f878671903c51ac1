/*
 * Unpacks one integer from the page and plays it on the emulated keyboard as bytes, a release or a
 * press.
 */
#include "hosts/web/key_events.h"

#include "platform/emulated/machine.h"
#include "platform/keyboard.h"

namespace pc::web {

void ApplyKeyEvent(std::int32_t event) {
  const auto make_code = static_cast<std::uint8_t>(event & 0xFF);
  const auto character = static_cast<std::uint8_t>(event >> 8 & 0xFF);
  // Compared whole, not by bit. Print Screen must be tested before the release bit, which its own
  // releases also carry.
  if (event == kPausePressed) {
    emulated::PressPause();
  } else if ((event & kPrintScreen) != 0) {
    const bool released = (event & kKeyReleased) != 0;
    for (const std::uint8_t byte : released ? kPrintScreenReleaseBytes : kPrintScreenPressBytes)
      emulated::KeyboardByte(byte);
  } else if ((event & kKeyReleased) != 0) {
    emulated::KeyUp(make_code);
  } else if ((event & kKeyTyped) != 0) {
    emulated::KeyDown(make_code, character);
  } else {
    emulated::KeyboardByte(make_code);
  }
}

}  // namespace pc::web
