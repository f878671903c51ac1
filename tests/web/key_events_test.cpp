/*
 * Feeds sequences of encoded key events to ApplyKeyEvent and checks the state they leave in the
 * emulated machine. Each case powers the machine on, applies its events in order, then compares
 * the last byte at the port, the pause state and the words in the keyboard buffer. The machine is
 * reached through a global accessor, so the power-on has to come before a case's first event.
 */
#include "hosts/web/key_events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/emulated/machine.h"

namespace {

using pc::web::kKeyReleased;
using pc::web::kKeyTyped;
using pc::web::kPausePressed;
using pc::web::kPrintScreen;

// The checks read the machine's state alone, so the callbacks that PowerOn's host must offer do
// nothing.
class NoHost : public pc::emulated::Host {
 public:
  void OnKeyboardPoll(std::uint32_t) override {}
  void OnConsoleText(char) override {}
  void OnStandardOutput(char) override {}
};

// Packs the scan code in bits 0 to 7 and the character in bits 8 to 15, then sets the flag.
// Typed(0x1E, 'a') carries 0x611E beside the flag; the buffer word expected for it has the two
// bytes swapped, 0x1E61.
std::int32_t Typed(std::uint8_t make, std::uint8_t character) {
  return make | character << 8 | kKeyTyped;
}

// Events in order, then what the port holds, what the BIOS buffer has taken, and whether the BIOS
// holds the program after a Pause: until a key that types, which is not buffered then.
TEST(KeyEvents, ReachThePortAndTheBufferAsThePcKeyboardHandlesThem) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> events;
    std::uint8_t port60;
    std::vector<std::uint16_t> buffer;
    bool paused = false;
  };
  const Case cases[] = {
      {"Escape held", {Typed(0x01, 27)}, 0x01, {0x011B}},
      {"Escape tapped", {Typed(0x01, 27), 0x01 | kKeyReleased}, 0x81, {0x011B}},
      {"auto-repeat", {Typed(0x1E, 'a'), Typed(0x1E, 'a')}, 0x1E, {0x1E61, 0x1E61}},
      {"Shift held for A", {0x2A, Typed(0x1E, 'A')}, 0x1E, {0x1E41}},
      {"Shift alone", {0x2A, 0x2A | kKeyReleased}, 0xAA, {}},
      {"grey arrow", {Typed(0x48, 0xE0)}, 0x48, {0x48E0}},
      {"Escape, then another key", {Typed(0x01, 27), Typed(0x39, ' ')}, 0x39, {0x011B, 0x3920}},
      {"Pause", {kPausePressed}, 0xC5, {}, true},
      {"Pause, then Shift", {kPausePressed, 0x2A, 0x2A | kKeyReleased}, 0xAA, {}, true},
      {"Pause, then a key", {kPausePressed, Typed(0x39, ' ')}, 0x39, {}, false},
      {"Pause, a key, then another",
       {kPausePressed, Typed(0x39, ' '), Typed(0x1E, 'a')},
       0x1E,
       {0x1E61},
       false},
      {"Pause's first three bytes", {0xE1, 0x1D, 0x45}, 0x45, {}, true},
      {"Ctrl, then Num Lock", {0x1D, 0x45}, 0x45, {}, false},
      {"Pause's bytes broken by a release", {0xE1, 0x1D, 0x9D, 0x45}, 0x45, {}, false},
      {"Print Screen held", {kPrintScreen}, 0x37, {}},
      {"Print Screen released", {kPrintScreen, kPrintScreen | kKeyReleased}, 0xAA, {}},
      {"Print Screen does not end a pause", {kPausePressed, kPrintScreen}, 0x37, {}, true},
  };
  NoHost host;
  for (const Case& c : cases) {
    pc::emulated::PowerOn({}, host);
    for (std::int32_t event : c.events) pc::web::ApplyKeyEvent(event);
    const pc::emulated::Machine& m = pc::emulated::machine();
    EXPECT_EQ(m.port60, c.port60) << c.what;
    EXPECT_EQ(pc::emulated::Paused(), c.paused) << c.what;
    // A wrong count has to end the test here: the loop below runs to the machine's count and would
    // read past the end of c.buffer if more keys were buffered than expected.
    ASSERT_EQ(m.keyboard_count, static_cast<int>(c.buffer.size())) << c.what;
    for (int i = 0; i < m.keyboard_count; ++i)
      EXPECT_EQ(m.keyboard_buffer[i], c.buffer[i]) << c.what;
  }
}

}  // namespace
