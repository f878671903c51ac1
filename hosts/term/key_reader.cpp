#include "hosts/term/key_reader.h"

#include <algorithm>

namespace pc::term {

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr int kMaxFields = 4;

constexpr int kShiftBit = 1, kAltBit = 2, kCtrlBit = 4, kCapsLockBit = 64, kNumLockBit = 128;
constexpr int kPressEvent = 1, kReleaseEvent = 3;
// The device attribute that says the terminal draws sixel graphics.
constexpr int kSixelAttribute = 4;

const native::PcKey* Typing(char c) {
  return native::KeyTyping(c).key;
}

// The kitty protocol's codes for keys that type nothing, in the Unicode private use area, and
// the USB usages of their PC keys.
struct FunctionalKey {
  int code;
  int usage;
};
constexpr FunctionalKey kFunctionalKeys[] = {
    {57358, 0x39}, {57359, 0x47}, {57360, 0x53}, {57361, 0x46}, {57363, 0x65},  // locks, menu
    {57364, 0x3A}, {57365, 0x3B}, {57366, 0x3C}, {57367, 0x3D}, {57368, 0x3E},  // F1..F5
    {57369, 0x3F}, {57370, 0x40}, {57371, 0x41}, {57372, 0x42}, {57373, 0x43},  // F6..F10
    {57374, 0x44}, {57375, 0x45},                                               // F11, F12
    {57399, 0x62}, {57400, 0x59}, {57401, 0x5A}, {57402, 0x5B}, {57403, 0x5C},  // keypad 0..4
    {57404, 0x5D}, {57405, 0x5E}, {57406, 0x5F}, {57407, 0x60}, {57408, 0x61},  // keypad 5..9
    {57409, 0x63}, {57410, 0x54}, {57411, 0x55}, {57412, 0x56}, {57413, 0x57},  // . / * - +
    {57414, 0x58},                                                              // keypad Enter
    {57417, 0x5C}, {57418, 0x5E}, {57419, 0x60}, {57420, 0x5A}, {57421, 0x61},  // keypad arrows,
    {57422, 0x5B}, {57423, 0x5F}, {57424, 0x59}, {57425, 0x62}, {57426, 0x63},  // pages, home...
    {57427, 0x5D},                                                              // keypad begin
    {57441, 0xE1}, {57442, 0xE0}, {57443, 0xE2}, {57444, 0xE3},                 // left modifiers
    {57447, 0xE5}, {57448, 0xE4}, {57449, 0xE6}, {57450, 0xE7},                 // right ones
};
constexpr int kPauseCode = 57362;

// CSI number ~: the editing keys and the function keys from F5 on (F1..F4 too, in some terminals).
struct TildeKey {
  int number;
  int usage;
};
constexpr TildeKey kTildeKeys[] = {
    {1, 0x4A},  {2, 0x49},  {3, 0x4C},  {4, 0x4D},  {5, 0x4B},  {6, 0x4E},  {7, 0x4A},
    {8, 0x4D},  {11, 0x3A}, {12, 0x3B}, {13, 0x3C}, {14, 0x3D}, {15, 0x3E}, {17, 0x3F},
    {18, 0x40}, {19, 0x41}, {20, 0x42}, {21, 0x43}, {23, 0x44}, {24, 0x45},
};

// CSI or SS3 with a letter: the arrows, Home, End and F1..F4.
int LetterKeyUsage(char final) {
  switch (final) {
    case 'A':
      return 0x52;
    case 'B':
      return 0x51;
    case 'C':
      return 0x4F;
    case 'D':
      return 0x50;
    case 'H':
      return 0x4A;
    case 'F':
      return 0x4D;
    case 'P':
      return 0x3A;
    case 'Q':
      return 0x3B;
    case 'R':
      return 0x3C;
    case 'S':
      return 0x3D;
    default:
      return 0;
  }
}

const native::PcKey* KittyCodeKey(int code) {
  if (code == 13) return Typing('\r');
  if (code == 127 || code == 8) return Typing(8);
  if (code >= 0 && code < 128) return Typing(static_cast<char>(code));
  for (const FunctionalKey& key : kFunctionalKeys) {
    if (key.code == code) return native::PcKeyForUsage(key.usage);
  }
  return nullptr;
}

// The kitty protocol's modifiers field: 1 + the bits of Shift 1, Alt 2, Ctrl 4, Caps Lock 64 and
// Num Lock 128.
native::Modifiers ModifiersOf(int value) {
  const int bits = std::max(value, 1) - 1;
  return {(bits & kShiftBit) != 0, (bits & kCtrlBit) != 0, (bits & kAltBit) != 0,
          (bits & kCapsLockBit) != 0, (bits & kNumLockBit) != 0};
}

}  // namespace

void KeyReader::Feed(const std::uint8_t* bytes, std::size_t count, double now) {
  now_ = now;
  for (std::size_t i = 0; i < count; ++i) {
    if (pending_count_ == kMaxSequence) pending_count_ = 0;  // no sequence is that long: drop it
    if (pending_count_ == 0) pending_since_ = now;
    pending_[pending_count_++] = bytes[i];
    std::size_t used;
    while (pending_count_ > 0 && (used = DecodeOne(pending_count_)) > 0) {
      std::copy(pending_ + used, pending_ + pending_count_, pending_);
      pending_count_ -= used;
    }
  }
}

bool KeyReader::Next(double now, InputEvent* event) {
  now_ = now;
  if (pending_count_ > 0 && now >= pending_since_ + kEscapeWaitSeconds) FlushPending();
  if (queue_count_ == 0) {
    // The earliest timed release that is due.
    std::size_t due = held_count_;
    for (std::size_t i = 0; i < held_count_; ++i) {
      if (held_[i].release_at <= now &&
          (due == held_count_ || held_[i].release_at < held_[due].release_at)) {
        due = i;
      }
    }
    if (due == held_count_) return false;
    *event = {InputKind::kKey, held_[due].key, false, {}, 0};
    held_[due] = held_[--held_count_];
    return true;
  }
  *event = queue_[queue_head_];
  queue_head_ = (queue_head_ + 1) % kQueueSize;
  --queue_count_;
  return true;
}

double KeyReader::NextDue() const {
  double due = pending_count_ > 0 ? pending_since_ + kEscapeWaitSeconds : kNever;
  for (std::size_t i = 0; i < held_count_; ++i) due = std::min(due, held_[i].release_at);
  return due;
}

bool KeyReader::EscapeWaiting() const {
  return pending_count_ == 1 && pending_[0] == kEscape;
}

void KeyReader::ReleaseAll() {
  for (std::size_t i = 0; i < held_count_; ++i) {
    Push({InputKind::kKey, held_[i].key, false, {}, 0});
  }
  held_count_ = 0;
}

// What waits after its time is not the start of a sequence after all: a lone Escape is the key;
// an escape sequence cut short is dropped.
void KeyReader::FlushPending() {
  if (pending_count_ == 1 && pending_[0] == kEscape) LegacyByte(kEscape, false);
  // Alt+_ comes as the start of an application program command, and nothing after it.
  if (pending_count_ == 2 && pending_[0] == kEscape && pending_[1] == '_') LegacyByte('_', true);
  pending_count_ = 0;
}

std::size_t KeyReader::DecodeOne(std::size_t count) {
  const std::uint8_t first = pending_[0];
  if (first != kEscape) {
    // Bytes of characters beyond ASCII name no PC key of a US layout.
    if (first < 0x80) LegacyByte(first, false);
    return 1;
  }
  if (count < 2) return 0;
  const std::uint8_t second = pending_[1];
  if (second == '[') return DecodeCsi(count);
  if (second == '_') return DecodeApc(count);
  if (second == 'O') {
    if (count < 3) return 0;
    const int usage = LetterKeyUsage(static_cast<char>(pending_[2]));
    if (usage != 0) SequenceKey(native::PcKeyForUsage(usage), {}, true);
    return 3;
  }
  if (second == kEscape) {
    LegacyByte(kEscape, false);  // Escape twice, or Alt+Escape: the first is a key of its own
    return 1;
  }
  LegacyByte(second, true);  // Alt and a key, as terminals send it
  return 2;
}

std::size_t KeyReader::DecodeCsi(std::size_t count) {
  std::size_t end = 2;
  while (end < count && pending_[end] >= 0x20 && pending_[end] <= 0x3F) ++end;
  if (end == count) return 0;
  const char final = static_cast<char>(pending_[end]);
  if (pending_[end] < 0x40 || pending_[end] > 0x7E) return end;  // not a sequence: drop it
  // Parameters: fields split by ';', each of up to three parts split by ':'.
  std::size_t at = 2;
  char prefix = 0;
  if (at < end &&
      (pending_[at] == '?' || pending_[at] == '>' || pending_[at] == '<' || pending_[at] == '=')) {
    prefix = static_cast<char>(pending_[at++]);
  }
  int fields[kMaxFields][3] = {};
  int field = 0, part = 0;
  int value = 0;  // the first part of the field being read, for fields_listed
  std::uint32_t fields_listed = 0;
  bool any = false;
  for (;; ++at) {
    const std::uint8_t c = at < end ? pending_[at] : ';';
    if (c == ';') {
      if (value < 32) fields_listed |= std::uint32_t{1} << value;
      if (at == end) break;
      ++field;
      part = 0;
      value = 0;
    } else if (c >= '0' && c <= '9') {
      if (field < kMaxFields && part < 3) {
        fields[field][part] = std::min(fields[field][part] * 10 + (c - '0'), 1 << 24);
      }
      if (part == 0) value = std::min(value * 10 + (c - '0'), 1 << 24);
      any = true;
    } else if (c == ':') {
      ++part;
    }
  }
  ControlSequence(prefix, fields, any ? std::min(field + 1, kMaxFields) : 0, fields_listed, final);
  return end + 1;
}

std::size_t KeyReader::DecodeApc(std::size_t count) {
  std::size_t end = 2;
  while (end + 1 < count && !(pending_[end] == kEscape && pending_[end + 1] == '\\')) ++end;
  if (end + 1 >= count) return 0;
  // ESC _ G keys ; message ESC \, the message being OK where all went well.
  if (end > 2 && pending_[2] == 'G') {
    std::size_t message = 3;
    while (message < end && pending_[message] != ';') ++message;
    const bool ok =
        end - message == 3 && pending_[message + 1] == 'O' && pending_[message + 2] == 'K';
    Push({InputKind::kKittyGraphics, nullptr, false, {}, ok ? 1 : 0});
  }
  return end + 2;
}

void KeyReader::ControlSequence(char prefix, const int (*fields)[3], int field_count,
                                std::uint32_t fields_listed, char final) {
  const int first = field_count > 0 ? fields[0][0] : 0;
  if (prefix == '?') {
    if (final == 'u') Push({InputKind::kKittyFlags, nullptr, false, {}, first});
    if (final == 'c') {
      const bool sixel = (fields_listed >> kSixelAttribute & 1) != 0;
      Push({InputKind::kDeviceAttributes, nullptr, false, {}, sixel ? 1 : 0});
    }
    return;
  }
  if (prefix != 0) return;
  if (final == 'n') {
    if (first == 0) Push({InputKind::kStatusReport, nullptr, false, {}, 0});
    return;
  }
  // A key: the second field holds its modifiers and the kitty protocol's event type (1 press,
  // 2 repeat, 3 release).
  const native::Modifiers held = ModifiersOf(field_count > 1 ? fields[1][0] : 1);
  const int event_type = field_count > 1 && fields[1][1] != 0 ? fields[1][1] : kPressEvent;
  const bool press = event_type != kReleaseEvent;
  if (final == 'u') {
    // Keys that the terminal would have made signals of, and Pause, which is the BIOS's.
    if (held.ctrl && (first == 'c' || first == kPauseCode)) {
      if (press) Push({InputKind::kBreak, nullptr, true, held, 0});
      return;
    }
    if (held.ctrl && first == 'z') {
      if (event_type == kPressEvent) Push({InputKind::kSuspend, nullptr, true, held, 0});
      return;
    }
    if (first == kPauseCode) {
      if (event_type == kPressEvent) Push({InputKind::kPause, nullptr, true, held, 0});
      return;
    }
    SequenceKey(KittyCodeKey(first), held, press);
    return;
  }
  if (final == '~') {
    for (const TildeKey& key : kTildeKeys) {
      if (key.number == first) {
        SequenceKey(native::PcKeyForUsage(key.usage), held, press);
        return;
      }
    }
    return;
  }
  const int usage = LetterKeyUsage(final);
  if (usage != 0) SequenceKey(native::PcKeyForUsage(usage), held, press);
}

void KeyReader::SequenceKey(const native::PcKey* key, native::Modifiers held, bool down) {
  if (key == nullptr) return;
  if (!releases_reported_) {
    PressHeld(key, held);
  } else {
    Push({InputKind::kKey, key, down, held, 0});
  }
}

// A byte as a terminal without the kitty protocol sends it: a character, or a control character
// for Ctrl and a letter; Alt, where alt is set, came as an Escape before it.
void KeyReader::LegacyByte(std::uint8_t byte, bool alt) {
  native::Modifiers held = {false, false, alt, false, false};
  const native::PcKey* key = nullptr;
  if (byte == '\r' || byte == '\n') {
    key = Typing('\r');
  } else if (byte == '\t' || byte == kEscape) {
    key = Typing(static_cast<char>(byte));
  } else if (byte == 0x7F || byte == 0x08) {
    key = Typing(8);
  } else if (byte >= 0x01 && byte <= 0x1A) {
    key = Typing(static_cast<char>('a' + byte - 1));
    held.ctrl = true;
  } else if (byte >= 0x20 && byte < 0x7F) {
    const native::TypingKey typing = native::KeyTyping(static_cast<char>(byte));
    key = typing.key;
    held.shift = typing.shift;
  }
  // Even with the kitty protocol on, a terminal may send pasted text as plain characters.
  if (key != nullptr) PressHeld(key, held);
}

// A press whose release the terminal does not report: the key is held for kHeldSeconds from its
// last press, and a press while it is held is the terminal's auto-repeat.
void KeyReader::PressHeld(const native::PcKey* key, native::Modifiers held) {
  Push({InputKind::kKey, key, true, held, 0});
  for (std::size_t i = 0; i < held_count_; ++i) {
    if (held_[i].key == key) {
      held_[i].release_at = now_ + kHeldSeconds;
      return;
    }
  }
  if (held_count_ == kMaxHeld) {
    // The key held longest goes up first, to make room.
    Push({InputKind::kKey, held_[0].key, false, {}, 0});
    std::copy(held_ + 1, held_ + held_count_, held_);
    --held_count_;
  }
  held_[held_count_++] = {key, now_ + kHeldSeconds};
}

void KeyReader::Push(const InputEvent& event) {
  if (queue_count_ == kQueueSize) return;  // more than a frame's worth of keys: the rest is lost
  queue_[(queue_head_ + queue_count_) % kQueueSize] = event;
  ++queue_count_;
}

}  // namespace pc::term
