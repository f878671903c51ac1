// The whole program on the headless PC, from process start to its exit code.
#include "core/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/compose.h"
#include "draw/draw.h"
#include "hosts/headless/headless_pc.h"
#include "platform/emulated/machine.h"
#include "platform/pc.h"
#include "tests/golden.h"

namespace {

using pc::emulated::KeyDown;
using pc::emulated::KeyUp;
using pc::emulated::machine;
using Frame = std::vector<std::uint8_t>;

constexpr std::uint8_t kEscape = 0x01;

Frame ScreenNow() {
  return Frame(pc::emulated::FrameBuffer(), pc::emulated::FrameBuffer() + 64000);
}

std::string TextRow(int row) {
  char text[81];
  pc::emulated::TextScreenRow(row, text);
  return text;
}

// Runs the demo; at each poll, script may press keys, and the frames named in keep are kept.
struct DemoRun {
  pc::headless::HeadlessPc pc;
  std::map<std::uint32_t, Frame> frames;
  int exit_code = -1;

  DemoRun(std::vector<std::uint32_t> keep, std::function<void(std::uint32_t)> script,
          pc::emulated::MachineConfig config = {}) {
    pc.at_poll = [&, keep, script](std::uint32_t frame) {
      for (std::uint32_t k : keep) {
        if (k == frame) frames[frame] = ScreenNow();
      }
      script(frame);
    };
    exit_code = pc.RunDemo(config);
  }
};

// Presses Escape at the poll after frame last.
std::function<void(std::uint32_t)> EscapeAt(std::uint32_t last) {
  return [last](std::uint32_t frame) {
    if (frame == last) KeyDown(kEscape, 27);
  };
}

Frame Composed(std::int16_t scroll, std::int16_t phase) {
  const Surface saved = BackBuffer;
  BackBuffer = 0x2000;
  ClearSurface(BackBuffer, 0);
  ComposeFrame(scroll, phase);
  Frame frame(pc::emulated::Linear(BackBuffer, 0), pc::emulated::Linear(BackBuffer, 0) + 64000);
  BackBuffer = saved;
  return frame;
}

TEST(ProgramRun, EscapeAtTheFirstPollShowsOneFrameAndSaysGoodbye) {
  DemoRun run({0}, EscapeAt(0));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(machine().polls, 1u);
  EXPECT_EQ(run.pc.console_text, "ZORVA demoja.\r\n");
  EXPECT_EQ(run.pc.standard_output, "");
  EXPECT_EQ(machine().video_mode, pc::kTextMode3);
  EXPECT_EQ(TextRow(0), "ZORVA demoja.");
  EXPECT_EQ(machine().cursor_row, 1);
  EXPECT_EQ(machine().cursor_column, 0);
  EXPECT_EQ(machine().heap_block_count, 0) << "the BackBuffer is freed";
  EXPECT_EQ(run.frames.at(0), Composed(0, 0));
}

TEST(ProgramRun, CountersAdvanceTogetherAndWrapApart) {
  DemoRun run({1, 99, 100, 245, 246, 300}, EscapeAt(300));
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.frames.at(1), Composed(1, 1));
  EXPECT_EQ(run.frames.at(99), Composed(99, 99));
  EXPECT_EQ(run.frames.at(100), Composed(100, 0));
  EXPECT_EQ(run.frames.at(245), Composed(245, 45));
  EXPECT_EQ(run.frames.at(246), Composed(0, 46));
  EXPECT_EQ(run.frames.at(300), Composed(54, 0));
}

// Only a held Escape counts: a tap between polls leaves its release code at the port, and other
// keys stay in the keyboard buffer to the end.
TEST(ProgramRun, OnlyEscapeHeldAtAPollEndsTheRun) {
  DemoRun run({}, [](std::uint32_t frame) {
    if (frame == 1) KeyDown(0x1E, 'a');
    if (frame == 2) {
      KeyDown(kEscape, 27);
      KeyUp(kEscape);
    }
    if (frame == 3) KeyDown(0x1C, '\r');
    if (frame == 5) KeyDown(kEscape, 27);
  });
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(machine().polls, 6u);
  ASSERT_EQ(machine().keyboard_count, 4);
  EXPECT_EQ(machine().keyboard_buffer[0], 0x1E00 | 'a');
  EXPECT_EQ(machine().keyboard_buffer[2], 0x1C00 | '\r');
}

TEST(ProgramRun, TooLittleHeapIsRuntimeError203OverTheGraphicsScreen) {
  pc::emulated::MachineConfig config;
  config.heap_bytes = 63999;
  DemoRun run({}, EscapeAt(0), config);
  EXPECT_EQ(run.exit_code, 203);
  EXPECT_EQ(run.pc.standard_output, "Runtime error 203 at 0001:0034.\r\n");
  EXPECT_EQ(run.pc.console_text, "");
  EXPECT_EQ(machine().video_mode, pc::kGraphicsMode13h);
  EXPECT_EQ(machine().polls, 0u);

  config.heap_bytes = 64000;
  DemoRun enough({}, EscapeAt(0), config);
  EXPECT_EQ(enough.exit_code, 0);
}

TEST(ProgramRun, CtrlBreakLetsTheDemoRunThenEndsWithCaretC) {
  DemoRun run({}, [](std::uint32_t frame) {
    if (frame == 2) KeyDown(0x30, 'b');
    if (frame == 3) pc::emulated::PressCtrlBreak();
    if (frame == 4) KeyDown(0x30, 'b');
    if (frame == 6) KeyDown(kEscape, 27);
  });
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(machine().polls, 7u);
  EXPECT_EQ(run.pc.console_text, "ZORVA demoja.\r\n^C\r\n");
  EXPECT_EQ(TextRow(0), "ZORVA demoja.");
  EXPECT_EQ(TextRow(1), "^C");
  EXPECT_EQ(machine().keyboard_count, 0) << "waiting keystrokes are discarded";
  EXPECT_EQ(run.pc.standard_output, "");
}

// The console writes in the attribute found under the cursor, without blink; a display left in
// graphics is switched to text first, whose cleared screen then gives the attribute.
TEST(ProgramRun, ConsoleTakesItsAttributeFromTheScreen) {
  struct Case {
    std::uint8_t mode, attribute, expected;
  };
  for (const Case& c : {Case{0x03, 0x9E, 0x1E}, Case{0x03, 0x07, 0x07}, Case{0x13, 0x4F, 0x07},
                        Case{0x07, 0x70, 0x70}}) {
    pc::emulated::MachineConfig config;
    config.initial_video_mode = c.mode;
    config.initial_text_attribute = c.attribute;
    DemoRun run({}, EscapeAt(0), config);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(pc::emulated::Linear(pc::emulated::kTextSegment, 1)[0], c.expected)
        << "mode " << int{c.mode} << " attribute " << int{c.attribute};
  }
}

TEST(ProgramRun, BothNumericPathsGiveTheSameFrames) {
  const char* const unset[] = {nullptr};
  const char* const hardware[] = {"87=Y", nullptr};
  const char* const emulation[] = {"PATH=x", "87=N", nullptr};
  std::vector<std::map<std::uint32_t, Frame>> results;
  for (const char* const* environment : {unset, hardware, emulation}) {
    pc::emulated::MachineConfig config;
    config.environment = environment;
    DemoRun run({0, 208, 245}, EscapeAt(245), config);
    ASSERT_EQ(run.exit_code, 0);
    results.push_back(run.frames);
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], results[2]);
}

// Whether pixel (x, y) shows a terrain cell that the banner can raise: columns 8..48, rows 74..100,
// in the large picture or in the inset.
bool ShowsBannerCell(int x, int y, int bob) {
  int h = x / 3 + 1;
  int j = (y - 1) / 2;
  const int inset_top = 150 - bob;
  if (x >= 249 && x <= 304 && y >= inset_top - 1 && y <= inset_top + 34) {
    if (x == 249 || x == 304 || y == inset_top - 1 || y == inset_top + 34) return false;  // frame
    h = std::min(2 * (x - 250) + 1, 106);
    j = std::min(3 * (y - inset_top) + 2, 100);
  }
  return h >= 8 && h <= 48 && j >= 74;
}

// The program's frames are the reference frames but for the embossed banner, which only raises
// cells of the banner's area to grey.
TEST(ProgramRun, FramesMatchTheReferenceOutsideTheBanner) {
  REQUIRE_GOLDEN();
  // The frames at which the counters take the reference pairs; the counters advance together,
  // so a pair of unlike parity, such as (208, 1), never shows.
  std::vector<std::pair<std::uint32_t, std::array<int, 2>>> shown;
  for (const auto& counters : golden::kFrames) {
    for (std::uint32_t n = 0; n < 12300; ++n) {
      if (static_cast<int>(n % 246) == counters[0] && static_cast<int>(n % 100) == counters[1]) {
        shown.push_back({n, counters});
      }
    }
  }
  ASSERT_EQ(shown.size(), 4u);
  std::vector<std::uint32_t> keep;
  for (const auto& entry : shown) keep.push_back(entry.first);
  DemoRun run(keep, EscapeAt(12299));
  ASSERT_EQ(run.exit_code, 0);
  for (const auto& [frame_number, counters] : shown) {
    const int bob = std::abs(50 - counters[1]);
    const Frame reference = golden::Frame(counters[0], counters[1]);
    const Frame& frame = run.frames.at(frame_number);
    int grey_changes = 0;
    for (int i = 0; i < 64000; ++i) {
      const int x = i % 320, y = i / 320;
      if (frame[i] == reference[i]) continue;
      ASSERT_TRUE(ShowsBannerCell(x, y, bob) && frame[i] >= 98 && frame[i] <= 129)
          << "frame " << frame_number << " pixel " << x << "," << y << ": " << int{frame[i]}
          << " instead of " << int{reference[i]};
      ++grey_changes;
    }
    EXPECT_GT(grey_changes, 500) << "the banner shows in frame " << frame_number;
  }
}

TEST(ProgramRun, FreeingWithoutABufferIsRuntimeError204) {
  pc::headless::HeadlessPc host;
  const int code = pc::emulated::Run({}, host, [] {
    BackBufferBlock = FarPointer{0x1234, 0};
    FreeBackBuffer();
  });
  EXPECT_EQ(code, 204);
  EXPECT_EQ(host.standard_output, "Runtime error 204 at 0001:0062.\r\n");
}

}  // namespace
