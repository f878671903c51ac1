// The terminal's input bytes as PC keys: the kitty keyboard protocol's sequences with their
// presses and releases, and the characters and sequences of terminals without it, whose keys
// are held for a while and whose lone Escape waits to be sure.
#include "hosts/term/key_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using pc::term::InputEvent;
using pc::term::InputKind;
using pc::term::KeyReader;

// An event as text, for comparing lists: "+01" a press of make code 01h, "-01" its release,
// "+1E S" with Shift, "C" Ctrl-C's break, "Z" a suspend, "P" Pause, "F3" the kitty flags 3,
// "DA" device attributes ("DA4" listing sixel graphics), "G1" a kitty graphics answer of OK and
// "G0" one of an error, "OK" a status report.
std::string Describe(const InputEvent& event) {
  char text[32];
  switch (event.kind) {
    case InputKind::kKey:
      std::snprintf(text, sizeof text, "%c%s%02X%s%s%s", event.down ? '+' : '-',
                    event.key->extended ? "E0" : "", event.key->make_code,
                    event.down && event.held.shift ? " S" : "",
                    event.down && event.held.ctrl ? " C" : "",
                    event.down && event.held.alt ? " A" : "");
      return text;
    case InputKind::kBreak:
      return "C";
    case InputKind::kSuspend:
      return "Z";
    case InputKind::kPause:
      return "P";
    case InputKind::kKittyFlags:
      std::snprintf(text, sizeof text, "F%d", event.value);
      return text;
    case InputKind::kDeviceAttributes:
      return event.value == 1 ? "DA4" : "DA";
    case InputKind::kKittyGraphics:
      return event.value == 1 ? "G1" : "G0";
    case InputKind::kStatusReport:
      return "OK";
  }
  return "?";
}

std::vector<std::string> Events(KeyReader& reader, double now) {
  std::vector<std::string> events;
  InputEvent event;
  while (reader.Next(now, &event)) events.push_back(Describe(event));
  return events;
}

void Feed(KeyReader& reader, const std::string& bytes, double now) {
  reader.Feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), now);
}

using Strings = std::vector<std::string>;

// Bytes from the terminal and the events they give.
struct BytesCase {
  const char* name;
  std::string bytes;
  Strings events;
};

TEST(KittyKeys, EachKeyComesWithItsPressAndRelease) {
  const BytesCase kCases[] = {
      {"Escape", "\x1B[27u\x1B[27;1:3u", {"+01", "-01"}},
      {"a, repeated", "\x1B[97u\x1B[97;1:2u\x1B[97;1:3u", {"+1E", "+1E", "-1E"}},
      {"Shift+a", "\x1B[97;2u\x1B[97;2:3u", {"+1E S", "-1E"}},
      {"Enter, Tab, Backspace", "\x1B[13u\x1B[9u\x1B[127u", {"+1C", "+0F", "+0E"}},
      {"left Shift", "\x1B[57441;2u\x1B[57441;1:3u", {"+2A S", "-2A"}},
      {"right Ctrl", "\x1B[57448;5u", {"+E01D C"}},
      {"keypad 7 and Enter", "\x1B[57406u\x1B[57414u", {"+47", "+E01C"}},
      {"arrows, the legacy way", "\x1B[A\x1B[1;1:3A\x1B[D", {"+E048", "-E048", "+E04B"}},
      {"Delete and F5", "\x1B[3~\x1B[15;1:3~", {"+E053", "-3F"}},
      {"F1 and F4", "\x1B[P\x1B[1;1:3S", {"+3B", "-3E"}},
      {"Ctrl-C is the break, without its key", "\x1B[99;5u\x1B[99;5:3u", {"C"}},
      {"Ctrl+Pause is the break too", "\x1B[57362;5u", {"C"}},
      {"Pause", "\x1B[57362u\x1B[57362;1:3u", {"P"}},
      {"Ctrl-Z suspends", "\x1B[122;5u", {"Z"}},
      {"a key no PC has, and a sequence of nothing", "\x1B[57376u\x1B[5;5t", {}},
  };
  for (const auto& c : kCases) {
    KeyReader reader;
    reader.SetReleasesReported(true);
    Feed(reader, c.bytes, 1.0);
    EXPECT_EQ(Events(reader, 1.0), c.events) << c.name;
    // Nothing is held on a timer: the releases are the terminal's.
    EXPECT_EQ(reader.NextDue(), KeyReader::kNever) << c.name;
    EXPECT_EQ(Events(reader, 100.0), Strings{}) << c.name;
  }
}

TEST(KittyKeys, SequencesSplitAcrossReadsAreWhole) {
  KeyReader reader;
  reader.SetReleasesReported(true);
  const std::string bytes = "\x1B[57441;2u\x1B[27;1:3u";
  for (std::size_t i = 0; i < bytes.size(); ++i) Feed(reader, bytes.substr(i, 1), 1.0 + i * 0.01);
  EXPECT_EQ(Events(reader, 2.0), (Strings{"+2A S", "-01"}));
}

TEST(TerminalAnswers, AreTakenApartFromKeys) {
  KeyReader reader;
  Feed(reader, "\x1B[?11u\x1B[?62;22c\x1B[0n\x1B[?1;2c", 1.0);
  EXPECT_EQ(Events(reader, 1.0), (Strings{"F11", "DA", "OK", "DA"}));
}

TEST(TerminalAnswers, SayWhatGraphicsTheTerminalHas) {
  const BytesCase kCases[] = {
      {"attributes with sixel", "\x1B[?62;4;22c", {"DA4"}},
      {"sixel listed past the fields kept for keys", "\x1B[?65;1;2;6;9;15;4c", {"DA4"}},
      {"no sixel: 4 only as a digit of 14 and 44", "\x1B[?64;14;44c", {"DA"}},
      {"sixel as a key's field is no attribute", "\x1B[1;4A", {"+E048 S A"}},
      {"kitty graphics OK", "\x1B_Gi=7031;OK\x1B\\", {"G1"}},
      {"kitty graphics error", "\x1B_Gi=7031;ENOTSUPPORTED:no direct data\x1B\\", {"G0"}},
      {"another command is nothing", "\x1B_X;OK\x1B\\", {}},
      {"the answers to the start's queries, with a key after them",
       "\x1B_Gi=7031;OK\x1B\\\x1B[?0u\x1B[?62;4c\r",
       {"G1", "F0", "DA4", "+1C"}},
  };
  for (const auto& c : kCases) {
    KeyReader reader;
    Feed(reader, c.bytes, 1.0);
    EXPECT_EQ(Events(reader, 1.0), c.events) << c.name;
    // Split across reads, byte by byte, they are the same.
    KeyReader split;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) Feed(split, c.bytes.substr(i, 1), 1.0);
    EXPECT_EQ(Events(split, 1.0), c.events) << c.name << ", split";
  }
  // Alt+_ starts such a command and ends there: once nothing follows, it is the key.
  KeyReader reader;
  Feed(reader, "\x1B_", 1.0);
  EXPECT_EQ(Events(reader, 1.0), Strings{});
  EXPECT_EQ(Events(reader, 1.0 + KeyReader::kEscapeWaitSeconds), Strings{"+0C S A"});
}

TEST(LegacyKeys, CharactersArePressedAndHeldForAWhile) {
  const BytesCase kCases[] = {
      {"a", "a", {"+1E"}},
      {"A is Shift+a", "A", {"+1E S"}},
      {"! is Shift+1", "!", {"+02 S"}},
      {"Enter, Tab, Backspace", "\r\t\x7F", {"+1C", "+0F", "+0E"}},
      {"Ctrl+A", "\x01", {"+1E C"}},
      {"Alt+x", "\x1Bx", {"+2D A"}},
      {"Up, as xterm sends it in either cursor mode", "\x1B[A\x1BOA", {"+E048", "+E048"}},
      {"F1 and F12", "\x1BOP\x1B[24~", {"+3B", "+58"}},
      {"Shift+Right from xterm", "\x1B[1;2C", {"+E04D S"}},
      {"a character beyond ASCII", "\xC3\xA9", {}},
  };
  for (const auto& c : kCases) {
    KeyReader reader;
    Feed(reader, c.bytes, 1.0);
    EXPECT_EQ(Events(reader, 1.0), c.events) << c.name;
    // Each goes up kHeldSeconds after its press, and not before.
    EXPECT_EQ(Events(reader, 1.0 + KeyReader::kHeldSeconds * 0.9), Strings{}) << c.name;
    // One release for each key pressed, a key pressed twice being held from the second press.
    std::set<std::string> keys;
    for (const std::string& press : c.events) {
      std::string release = press.substr(0, press.find(' '));
      release[0] = '-';
      keys.insert(release);
    }
    const std::vector<std::string> releases = Events(reader, 1.0 + KeyReader::kHeldSeconds);
    EXPECT_EQ(std::set<std::string>(releases.begin(), releases.end()), keys) << c.name;
    EXPECT_EQ(releases.size(), keys.size()) << c.name;
  }
}

TEST(LegacyKeys, AutoRepeatKeepsTheKeyHeld) {
  KeyReader reader;
  Feed(reader, "x", 1.0);
  Feed(reader, "x", 1.2);
  EXPECT_EQ(Events(reader, 1.2), (Strings{"+2D", "+2D"}));
  EXPECT_EQ(Events(reader, 1.0 + KeyReader::kHeldSeconds), Strings{}) << "held from the repeat";
  EXPECT_EQ(Events(reader, 1.2 + KeyReader::kHeldSeconds), Strings{"-2D"});
  EXPECT_EQ(reader.NextDue(), KeyReader::kNever);
}

TEST(LegacyKeys, ALoneEscapeIsTheKeyOnceNothingFollows) {
  KeyReader reader;
  Feed(reader, "\x1B", 1.0);
  EXPECT_EQ(reader.NextDue(), 1.0 + KeyReader::kEscapeWaitSeconds);
  EXPECT_EQ(Events(reader, 1.0 + KeyReader::kEscapeWaitSeconds * 0.5), Strings{});
  const double waited = 1.0 + KeyReader::kEscapeWaitSeconds;
  EXPECT_EQ(Events(reader, waited), Strings{"+01"});
  EXPECT_EQ(Events(reader, waited + KeyReader::kHeldSeconds), Strings{"-01"});
  // Escape twice: the first is the key at once, the second waits.
  Feed(reader, "\x1B\x1B", 5.0);
  EXPECT_EQ(Events(reader, 5.0), Strings{"+01"});
  EXPECT_EQ(Events(reader, 5.0 + KeyReader::kEscapeWaitSeconds), Strings{"+01"});
}

TEST(LegacyKeys, ASequenceCutShortIsDropped) {
  KeyReader reader;
  Feed(reader, "\x1B[1;", 1.0);
  EXPECT_EQ(Events(reader, 1.0 + KeyReader::kEscapeWaitSeconds), Strings{});
  Feed(reader, "q", 2.0);
  EXPECT_EQ(Events(reader, 2.0), Strings{"+10"}) << "what comes next is read afresh";
}

TEST(LegacyKeys, ReleaseAllLetsEveryHeldKeyGo) {
  KeyReader reader;
  Feed(reader, "ab", 1.0);
  EXPECT_EQ(Events(reader, 1.0), (Strings{"+1E", "+30"}));
  reader.ReleaseAll();
  EXPECT_EQ(Events(reader, 1.0), (Strings{"-1E", "-30"}));
  EXPECT_EQ(reader.NextDue(), KeyReader::kNever);
}

}  // namespace

// While a lone Escape byte may yet be the key, the terminal is written nothing more; only that
// byte, not yet taken and not followed by anything, is one.
TEST(KeyReader, SaysWhileALoneEscapeWaits) {
  struct Case {
    const char* name;
    std::string bytes;
    double at;  // when the reader is asked, the bytes having come at 0
    bool waiting;
  };
  const Case cases[] = {
      {"nothing", "", 0, false},
      {"a lone Escape", "\x1B", 0.05, true},
      {"a lone Escape once it is the key", "\x1B", 0.2, false},
      {"the start of a sequence", "\x1B[", 0.05, false},
      {"a letter", "a", 0.05, false},
      {"Escape twice: the first a key, the second waiting", "\x1B\x1B", 0.05, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyReader reader;
    Feed(reader, c.bytes, 0);
    InputEvent event;
    while (reader.Next(c.at, &event)) {
    }
    EXPECT_EQ(reader.EscapeWaiting(), c.waiting);
  }
}
