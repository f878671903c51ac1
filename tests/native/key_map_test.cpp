// The keys as a PC/AT keyboard's scan codes (set 1) and the characters the BIOS types.
#include "hosts/native/key_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/emulated/machine.h"

namespace {

using pc::native::KeyScanBytes;
using pc::native::Modifiers;
using pc::native::PcKey;
using pc::native::PcKeyForUsage;
using pc::native::TypedCharacter;

std::vector<int> Bytes(const PcKey& key, bool down) {
  const pc::native::ScanBytes sent = KeyScanBytes(key, down);
  return std::vector<int>(sent.bytes, sent.bytes + sent.count);
}

struct KeyCase {
  const char* name;
  int usage;  // USB HID keyboard page
  std::vector<int> press, release;
};

// Set 1 as the IBM PC/AT technical reference lists it; the keys of the 101-key keyboard that
// duplicate older ones come after E0h.
const KeyCase kKeyCases[] = {
    {"Escape", 0x29, {0x01}, {0x81}},
    {"A", 0x04, {0x1E}, {0x9E}},
    {"Q", 0x14, {0x10}, {0x90}},
    {"Z", 0x1D, {0x2C}, {0xAC}},
    {"1", 0x1E, {0x02}, {0x82}},
    {"0", 0x27, {0x0B}, {0x8B}},
    {"Enter", 0x28, {0x1C}, {0x9C}},
    {"Backspace", 0x2A, {0x0E}, {0x8E}},
    {"Tab", 0x2B, {0x0F}, {0x8F}},
    {"Space", 0x2C, {0x39}, {0xB9}},
    {"grave", 0x35, {0x29}, {0xA9}},
    {"backslash", 0x31, {0x2B}, {0xAB}},
    {"ISO backslash", 0x64, {0x56}, {0xD6}},
    {"F1", 0x3A, {0x3B}, {0xBB}},
    {"F10", 0x43, {0x44}, {0xC4}},
    {"F11", 0x44, {0x57}, {0xD7}},
    {"F12", 0x45, {0x58}, {0xD8}},
    {"Caps Lock", 0x39, {0x3A}, {0xBA}},
    {"Num Lock", 0x53, {0x45}, {0xC5}},
    {"Scroll Lock", 0x47, {0x46}, {0xC6}},
    {"left Shift", 0xE1, {0x2A}, {0xAA}},
    {"right Shift", 0xE5, {0x36}, {0xB6}},
    {"left Ctrl", 0xE0, {0x1D}, {0x9D}},
    {"right Ctrl", 0xE4, {0xE0, 0x1D}, {0xE0, 0x9D}},
    {"left Alt", 0xE2, {0x38}, {0xB8}},
    {"right Alt", 0xE6, {0xE0, 0x38}, {0xE0, 0xB8}},
    {"left Windows", 0xE3, {0xE0, 0x5B}, {0xE0, 0xDB}},
    {"Menu", 0x65, {0xE0, 0x5D}, {0xE0, 0xDD}},
    {"Up", 0x52, {0xE0, 0x48}, {0xE0, 0xC8}},
    {"Down", 0x51, {0xE0, 0x50}, {0xE0, 0xD0}},
    {"Left", 0x50, {0xE0, 0x4B}, {0xE0, 0xCB}},
    {"Right", 0x4F, {0xE0, 0x4D}, {0xE0, 0xCD}},
    {"Insert", 0x49, {0xE0, 0x52}, {0xE0, 0xD2}},
    {"Delete", 0x4C, {0xE0, 0x53}, {0xE0, 0xD3}},
    {"Home", 0x4A, {0xE0, 0x47}, {0xE0, 0xC7}},
    {"End", 0x4D, {0xE0, 0x4F}, {0xE0, 0xCF}},
    {"Page Up", 0x4B, {0xE0, 0x49}, {0xE0, 0xC9}},
    {"Page Down", 0x4E, {0xE0, 0x51}, {0xE0, 0xD1}},
    {"Print Screen", 0x46, {0xE0, 0x37}, {0xE0, 0xB7}},
    {"keypad Enter", 0x58, {0xE0, 0x1C}, {0xE0, 0x9C}},
    {"keypad /", 0x54, {0xE0, 0x35}, {0xE0, 0xB5}},
    {"keypad *", 0x55, {0x37}, {0xB7}},
    {"keypad -", 0x56, {0x4A}, {0xCA}},
    {"keypad +", 0x57, {0x4E}, {0xCE}},
    {"keypad 7", 0x5F, {0x47}, {0xC7}},
    {"keypad 5", 0x5D, {0x4C}, {0xCC}},
    {"keypad 0", 0x62, {0x52}, {0xD2}},
    {"keypad .", 0x63, {0x53}, {0xD3}},
};

TEST(KeyMap, KeysSendTheirSetOneBytes) {
  for (const KeyCase& c : kKeyCases) {
    const PcKey* key = PcKeyForUsage(c.usage);
    ASSERT_NE(key, nullptr) << c.name;
    EXPECT_EQ(Bytes(*key, true), c.press) << c.name;
    EXPECT_EQ(Bytes(*key, false), c.release) << c.name;
  }
}

// Windows names a key by the set 1 code it sends: each code leads back to the key that sends it.
TEST(KeyMap, ScanCodesLeadBackToTheirKeys) {
  for (const KeyCase& c : kKeyCases) {
    const bool extended = c.press.size() == 2;
    const PcKey* key = pc::native::PcKeyForScanCode(c.press.back(), extended);
    EXPECT_EQ(key, PcKeyForUsage(c.usage)) << c.name;
  }
  // No key sends 00h, a release code, or Escape's code after E0h.
  const std::pair<int, bool> unsent[] = {{0x00, false}, {0x81, false}, {0x01, true}, {0xFF, true}};
  for (const auto& [code, extended] : unsent) {
    EXPECT_EQ(pc::native::PcKeyForScanCode(code, extended), nullptr)
        << "code " << code << (extended ? " after E0h" : "");
  }
}

TEST(KeyMap, KeysAPcKeyboardLacksSendNothing) {
  // No key, the error codes, Pause (its own six-byte sequence, left out), F13, media keys, and
  // numbers outside the keyboard page.
  for (int usage : {0x00, 0x01, 0x02, 0x03, 0x48, 0x68, 0x7F, 0x80, 0xE8, 0xFF, -1, 0x100, 512}) {
    EXPECT_EQ(PcKeyForUsage(usage), nullptr) << "usage " << usage;
  }
}

// Over the whole page: each key is told apart from every other by what it sends, and its make
// code leaves room for the release bit.
TEST(KeyMap, EveryKeySendsItsOwnMakeCode) {
  std::set<std::pair<bool, int>> seen;
  int mapped = 0;
  for (int usage = 0; usage < 0x100; ++usage) {
    const PcKey* key = PcKeyForUsage(usage);
    if (key == nullptr) continue;
    ++mapped;
    EXPECT_GE(key->make_code, 0x01) << "usage " << usage;
    EXPECT_LE(key->make_code, 0x7F) << "usage " << usage;
    EXPECT_TRUE(seen.insert({key->extended, key->make_code}).second) << "usage " << usage;
    if (key->keypad) {
      EXPECT_TRUE(key->types && !key->extended) << "usage " << usage;
    }
  }
  // A 104-key keyboard with the extra key of ISO layouts, less Pause.
  EXPECT_EQ(mapped, 104);
}

struct TypingCase {
  const char* name;
  int usage;
  Modifiers held;
  int character;
};

constexpr Modifiers kNone = {false, false, false, false, false};
constexpr Modifiers kShift = {true, false, false, false, false};
constexpr Modifiers kCtrl = {false, true, false, false, false};
constexpr Modifiers kAlt = {false, false, true, false, false};
constexpr Modifiers kCaps = {false, false, false, true, false};
constexpr Modifiers kShiftCaps = {true, false, false, true, false};
constexpr Modifiers kNum = {false, false, false, false, true};
constexpr Modifiers kShiftNum = {true, false, false, false, true};

const TypingCase kTypingCases[] = {
    {"a", 0x04, kNone, 'a'},
    {"Shift+a", 0x04, kShift, 'A'},
    {"a in Caps Lock", 0x04, kCaps, 'A'},
    {"Shift+a in Caps Lock", 0x04, kShiftCaps, 'a'},
    {"Shift+1", 0x1E, kShift, '!'},
    {"1 in Caps Lock", 0x1E, kCaps, '1'},
    {"Shift+/", 0x38, kShift, '?'},
    {"Ctrl+a", 0x04, kCtrl, 0x01},
    {"Ctrl+z", 0x1D, kCtrl, 0x1A},
    {"Ctrl+1", 0x1E, kCtrl, 0},
    {"Ctrl+6", 0x23, kCtrl, 0x1E},
    {"Ctrl+[", 0x2F, kCtrl, 0x1B},
    {"Ctrl+Enter", 0x28, kCtrl, '\n'},
    {"Ctrl+Backspace", 0x2A, kCtrl, 0x7F},
    {"Ctrl+Escape", 0x29, kCtrl, 27},
    {"Ctrl+keypad -", 0x56, kCtrl, 0},
    {"Ctrl+keypad Enter", 0x58, kCtrl, '\n'},
    {"Ctrl+keypad 7", 0x5F, kCtrl, 0},
    {"Alt+a", 0x04, kAlt, 0},
    {"Escape", 0x29, kNone, 27},
    {"Enter", 0x28, kNone, '\r'},
    {"Backspace", 0x2A, kNone, 8},
    {"Space", 0x2C, kShift, ' '},
    {"keypad 7 in Num Lock", 0x5F, kNum, '7'},
    {"keypad 7", 0x5F, kNone, 0},
    {"Shift+keypad 7", 0x5F, kShift, '7'},
    {"Shift+keypad 7 in Num Lock", 0x5F, kShiftNum, 0},
    {"keypad *", 0x55, kNone, '*'},
    {"keypad Enter", 0x58, kNone, '\r'},
    {"Up", 0x52, kNum, 0},
    {"F1", 0x3A, kShift, 0},
    {"left Shift", 0xE1, kShift, 0},
};

TEST(KeyMap, TypedCharactersFollowShiftAndTheLocks) {
  for (const TypingCase& c : kTypingCases) {
    const PcKey* key = PcKeyForUsage(c.usage);
    ASSERT_NE(key, nullptr) << c.name;
    EXPECT_EQ(TypedCharacter(*key, c.held), c.character) << c.name;
  }
}

// The BIOS buffers a keystroke for every key but the shifts and the locks.
TEST(KeyMap, ShiftsAndLocksTypeNothing) {
  const struct {
    int usage;
    bool types;
  } kCases[] = {{0xE0, false}, {0xE1, false}, {0xE2, false}, {0xE4, false}, {0xE6, false},
                {0x39, false}, {0x53, false}, {0x47, false}, {0x04, true},  {0x3A, true},
                {0x52, true},  {0x58, true},  {0x5F, true},  {0x29, true}};
  for (const auto& c : kCases) {
    const PcKey* key = PcKeyForUsage(c.usage);
    ASSERT_NE(key, nullptr) << "usage " << c.usage;
    EXPECT_EQ(key->types, c.types) << "usage " << c.usage;
  }
}

// What a program on the emulated PC finds after each key event: port 60h and the BIOS buffer.
class SendKeyTest : public ::testing::Test, public pc::emulated::Host {
 protected:
  void SetUp() override { pc::emulated::PowerOn(pc::emulated::MachineConfig{}, *this); }
  void OnKeyboardPoll(std::uint32_t) override {}
  void OnConsoleText(char) override {}
  void OnStandardOutput(char) override {}

  static std::vector<int> Buffer() {
    const pc::emulated::Machine& m = pc::emulated::machine();
    return std::vector<int>(m.keyboard_buffer, m.keyboard_buffer + m.keyboard_count);
  }
};

TEST_F(SendKeyTest, PortHoldsTheLastByteAndOnlyTypingPressesAreBuffered) {
  const struct {
    const char* name;
    int usage;
    bool down;
    Modifiers held;
    int port60;
    std::vector<int> buffer;  // scan code × 256 + character, oldest first
  } kEvents[] = {
      {"press Shift", 0xE1, true, kShift, 0x2A, {}},
      {"press A", 0x04, true, kShift, 0x1E, {0x1E41}},
      {"repeat A", 0x04, true, kShift, 0x1E, {0x1E41, 0x1E41}},
      {"release A", 0x04, false, kShift, 0x9E, {0x1E41, 0x1E41}},
      {"release Shift", 0xE1, false, kNone, 0xAA, {0x1E41, 0x1E41}},
      {"press Up", 0x52, true, kNone, 0x48, {0x1E41, 0x1E41, 0x4800}},
      {"release Up", 0x52, false, kNone, 0xC8, {0x1E41, 0x1E41, 0x4800}},
      {"press right Ctrl", 0xE4, true, kCtrl, 0x1D, {0x1E41, 0x1E41, 0x4800}},
      {"press Escape", 0x29, true, kCtrl, 0x01, {0x1E41, 0x1E41, 0x4800, 0x011B}},
  };
  for (const auto& event : kEvents) {
    pc::native::SendKey(*PcKeyForUsage(event.usage), event.down, event.held);
    EXPECT_EQ(pc::emulated::machine().port60, event.port60) << event.name;
    EXPECT_EQ(Buffer(), event.buffer) << event.name;
  }
}

}  // namespace
