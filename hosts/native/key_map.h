#pragma once
// The PC keyboard as the desktop's keys: each key, named by its USB HID usage (keyboard page 07h,
// the numbering that SDL's scancodes follow) or by the character it types, becomes the scan code
// set 1 bytes that a PC/AT keyboard sends for it, and the character that the BIOS types for it.
#include <cstdint>

namespace pc::native {

struct PcKey {
  std::uint8_t make_code;  // 01h..7Fh; the release is make_code + 80h
  bool extended;           // sent after an E0h prefix: the keys a 101-key keyboard added
  bool types;              // the BIOS puts a keystroke in its buffer (not for shifts and locks)
  bool keypad;             // a numeric-keypad key whose character depends on Num Lock
  char normal, shifted;    // the character typed, without and with Shift; 0 for none
};

// The key for a USB usage, or nullptr for a key that a PC keyboard does not have.
const PcKey* PcKeyForUsage(int usage);

// The key that sends make_code (after E0h where extended), as Windows reports a key by its set 1
// scan code; nullptr where no key sends it.
const PcKey* PcKeyForScanCode(int make_code, bool extended);

// The key that types c on a US layout, and whether Shift goes with it: the main block's key where
// a keypad key types the same. key is nullptr for a character that no key types.
struct TypingKey {
  const PcKey* key;
  bool shift;
};
TypingKey KeyTyping(char c);

// The bytes the keyboard sends for a press (down) or a release of key, in order.
struct ScanBytes {
  std::uint8_t bytes[2];
  int count;
};
ScanBytes KeyScanBytes(const PcKey& key, bool down);

struct Modifiers {
  bool shift, ctrl, alt, caps_lock, num_lock;
};
// The character that the BIOS types for a press of key with these modifiers held.
std::uint8_t TypedCharacter(const PcKey& key, Modifiers held);

// Sends a press or release of key to the emulated PC's keyboard: its bytes reach port 60h in
// order, and a press of a key that types puts its keystroke in the BIOS buffer.
void SendKey(const PcKey& key, bool down, Modifiers held);

}  // namespace pc::native
