#include "hosts/native/key_map.h"

#include "platform/emulated/machine.h"

namespace pc::native {

namespace {

constexpr std::uint8_t kExtendedPrefix = 0xE0;
constexpr std::uint8_t kReleaseBit = 0x80;

struct UsageKey {
  int usage;
  PcKey key;
};

// Keys that type a character on a US layout, keys that type only their scan code, keys that type
// nothing (shifts, locks, Print Screen), keypad keys, and the keys that came with the 101-key
// keyboard, behind their E0h prefix.
constexpr PcKey Char(std::uint8_t code, char normal, char shifted) {
  return {code, false, true, false, normal, shifted};
}
constexpr PcKey Code(std::uint8_t code) {
  return {code, false, true, false, 0, 0};
}
constexpr PcKey Untyped(std::uint8_t code) {
  return {code, false, false, false, 0, 0};
}
constexpr PcKey Pad(std::uint8_t code, char with_num_lock) {
  return {code, false, true, true, with_num_lock, 0};
}
constexpr PcKey Extended(std::uint8_t code, char normal = 0) {
  return {code, true, true, false, normal, normal};
}
constexpr PcKey ExtendedUntyped(std::uint8_t code) {
  return {code, true, false, false, 0, 0};
}

constexpr UsageKey kKeys[] = {
    {0x04, Char(0x1E, 'a', 'A')},
    {0x05, Char(0x30, 'b', 'B')},
    {0x06, Char(0x2E, 'c', 'C')},
    {0x07, Char(0x20, 'd', 'D')},
    {0x08, Char(0x12, 'e', 'E')},
    {0x09, Char(0x21, 'f', 'F')},
    {0x0A, Char(0x22, 'g', 'G')},
    {0x0B, Char(0x23, 'h', 'H')},
    {0x0C, Char(0x17, 'i', 'I')},
    {0x0D, Char(0x24, 'j', 'J')},
    {0x0E, Char(0x25, 'k', 'K')},
    {0x0F, Char(0x26, 'l', 'L')},
    {0x10, Char(0x32, 'm', 'M')},
    {0x11, Char(0x31, 'n', 'N')},
    {0x12, Char(0x18, 'o', 'O')},
    {0x13, Char(0x19, 'p', 'P')},
    {0x14, Char(0x10, 'q', 'Q')},
    {0x15, Char(0x13, 'r', 'R')},
    {0x16, Char(0x1F, 's', 'S')},
    {0x17, Char(0x14, 't', 'T')},
    {0x18, Char(0x16, 'u', 'U')},
    {0x19, Char(0x2F, 'v', 'V')},
    {0x1A, Char(0x11, 'w', 'W')},
    {0x1B, Char(0x2D, 'x', 'X')},
    {0x1C, Char(0x15, 'y', 'Y')},
    {0x1D, Char(0x2C, 'z', 'Z')},
    {0x1E, Char(0x02, '1', '!')},
    {0x1F, Char(0x03, '2', '@')},
    {0x20, Char(0x04, '3', '#')},
    {0x21, Char(0x05, '4', '$')},
    {0x22, Char(0x06, '5', '%')},
    {0x23, Char(0x07, '6', '^')},
    {0x24, Char(0x08, '7', '&')},
    {0x25, Char(0x09, '8', '*')},
    {0x26, Char(0x0A, '9', '(')},
    {0x27, Char(0x0B, '0', ')')},
    {0x28, Char(0x1C, '\r', '\r')},  // Enter
    {0x29, Char(0x01, 27, 27)},      // Escape
    {0x2A, Char(0x0E, 8, 8)},        // Backspace
    {0x2B, Char(0x0F, '\t', 0)},     // Tab
    {0x2C, Char(0x39, ' ', ' ')},    // Space
    {0x2D, Char(0x0C, '-', '_')},
    {0x2E, Char(0x0D, '=', '+')},
    {0x2F, Char(0x1A, '[', '{')},
    {0x30, Char(0x1B, ']', '}')},
    {0x31, Char(0x2B, '\\', '|')},
    {0x33, Char(0x27, ';', ':')},
    {0x34, Char(0x28, '\'', '"')},
    {0x35, Char(0x29, '`', '~')},
    {0x36, Char(0x33, ',', '<')},
    {0x37, Char(0x34, '.', '>')},
    {0x38, Char(0x35, '/', '?')},
    {0x39, Untyped(0x3A)},          // Caps Lock
    {0x3A, Code(0x3B)},             // F1
    {0x3B, Code(0x3C)},             // F2
    {0x3C, Code(0x3D)},             // F3
    {0x3D, Code(0x3E)},             // F4
    {0x3E, Code(0x3F)},             // F5
    {0x3F, Code(0x40)},             // F6
    {0x40, Code(0x41)},             // F7
    {0x41, Code(0x42)},             // F8
    {0x42, Code(0x43)},             // F9
    {0x43, Code(0x44)},             // F10
    {0x44, Code(0x57)},             // F11
    {0x45, Code(0x58)},             // F12
    {0x46, ExtendedUntyped(0x37)},  // Print Screen
    {0x47, Untyped(0x46)},          // Scroll Lock
    {0x49, Extended(0x52)},         // Insert
    {0x4A, Extended(0x47)},         // Home
    {0x4B, Extended(0x49)},         // Page Up
    {0x4C, Extended(0x53)},         // Delete
    {0x4D, Extended(0x4F)},         // End
    {0x4E, Extended(0x51)},         // Page Down
    {0x4F, Extended(0x4D)},         // Right
    {0x50, Extended(0x4B)},         // Left
    {0x51, Extended(0x50)},         // Down
    {0x52, Extended(0x48)},         // Up
    {0x53, Untyped(0x45)},          // Num Lock
    {0x54, Extended(0x35, '/')},    // keypad /
    {0x55, Char(0x37, '*', '*')},   // keypad *
    {0x56, Char(0x4A, '-', '-')},   // keypad -
    {0x57, Char(0x4E, '+', '+')},   // keypad +
    {0x58, Extended(0x1C, '\r')},   // keypad Enter
    {0x59, Pad(0x4F, '1')},         // keypad 1
    {0x5A, Pad(0x50, '2')},         // keypad 2
    {0x5B, Pad(0x51, '3')},         // keypad 3
    {0x5C, Pad(0x4B, '4')},         // keypad 4
    {0x5D, Pad(0x4C, '5')},         // keypad 5
    {0x5E, Pad(0x4D, '6')},         // keypad 6
    {0x5F, Pad(0x47, '7')},         // keypad 7
    {0x60, Pad(0x48, '8')},         // keypad 8
    {0x61, Pad(0x49, '9')},         // keypad 9
    {0x62, Pad(0x52, '0')},         // keypad 0
    {0x63, Pad(0x53, '.')},         // keypad .
    {0x64, Char(0x56, '\\', '|')},  // the extra key of ISO layouts
    {0x65, ExtendedUntyped(0x5D)},  // Menu
    {0xE0, Untyped(0x1D)},          // left Ctrl
    {0xE1, Untyped(0x2A)},          // left Shift
    {0xE2, Untyped(0x38)},          // left Alt
    {0xE3, ExtendedUntyped(0x5B)},  // left Windows
    {0xE4, ExtendedUntyped(0x1D)},  // right Ctrl
    {0xE5, Untyped(0x36)},          // right Shift
    {0xE6, ExtendedUntyped(0x38)},  // right Alt
    {0xE7, ExtendedUntyped(0x5C)},  // right Windows
};

bool IsLetter(char c) {
  return c >= 'a' && c <= 'z';
}

// What Ctrl makes of a key's character, as the BIOS's tables give it: control codes for the
// letters and a few keys of the main block (not for their look-alikes on the keypad).
std::uint8_t ControlCharacter(const PcKey& key) {
  if (IsLetter(key.normal)) return static_cast<std::uint8_t>(key.normal & 0x1F);
  switch (key.make_code) {
    case 0x01:
      return 0x1B;  // Escape
    case 0x1C:
      return '\n';  // Enter, on either block
    case 0x0E:
      return 0x7F;  // Backspace
    case 0x1A:
      return 0x1B;  // [
    case 0x2B:
      return 0x1C;  // backslash
    case 0x1B:
      return 0x1D;  // ]
    case 0x07:
      return 0x1E;  // 6
    case 0x0C:
      return 0x1F;  // -
    default:
      return 0;
  }
}

}  // namespace

const PcKey* PcKeyForUsage(int usage) {
  for (const UsageKey& entry : kKeys) {
    if (entry.usage == usage) return &entry.key;
  }
  return nullptr;
}

const PcKey* PcKeyForScanCode(int make_code, bool extended) {
  for (const UsageKey& entry : kKeys) {
    if (entry.key.make_code == make_code && entry.key.extended == extended) return &entry.key;
  }
  return nullptr;
}

TypingKey KeyTyping(char c) {
  if (c == 0) return {nullptr, false};
  // The table runs in usage order, so the main block comes before the keypad.
  for (const UsageKey& entry : kKeys) {
    if (entry.key.normal == c) return {&entry.key, false};
    if (entry.key.shifted == c) return {&entry.key, true};
  }
  return {nullptr, false};
}

ScanBytes KeyScanBytes(const PcKey& key, bool down) {
  const std::uint8_t code = down ? key.make_code : key.make_code | kReleaseBit;
  if (key.extended) return {{kExtendedPrefix, code}, 2};
  return {{code, 0}, 1};
}

std::uint8_t TypedCharacter(const PcKey& key, Modifiers held) {
  if (!key.types || held.alt) return 0;
  if (held.ctrl) return ControlCharacter(key);
  if (key.keypad) return held.num_lock != held.shift ? static_cast<std::uint8_t>(key.normal) : 0;
  const bool upper = IsLetter(key.normal) ? held.shift != held.caps_lock : held.shift;
  return static_cast<std::uint8_t>(upper ? key.shifted : key.normal);
}

void SendKey(const PcKey& key, bool down, Modifiers held) {
  const ScanBytes sent = KeyScanBytes(key, down);
  for (int i = 0; i + 1 < sent.count; ++i) emulated::KeyboardByte(sent.bytes[i]);
  const std::uint8_t last = sent.bytes[sent.count - 1];
  if (down && key.types) {
    emulated::KeyDown(last, TypedCharacter(key, held));
  } else {
    emulated::KeyboardByte(last);
  }
}

}  // namespace pc::native
