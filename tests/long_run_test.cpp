// The demo left running: two whole cycles of its counters in one process. The second cycle must
// show the first one's frames again, and the process must not grow while it does.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "hosts/headless/headless_pc.h"
#include "platform/emulated/machine.h"

namespace {

// scroll takes 246 values and phase 100; both are back at 0 after their least common multiple.
constexpr std::uint32_t kCycle = 12300;
constexpr std::uint8_t kEscape = 0x01;

// What the display shows: the frame buffer and the DAC, folded a word at a time.
std::uint64_t ShownHash() {
  std::uint64_t hash = 14695981039346656037u;
  auto fold = [&hash](const void* bytes, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      hash = (hash ^ word) * 1099511628211u;
      hash ^= hash >> 29;
    }
  };
  fold(pc::emulated::FrameBuffer(), 64000);
  fold(pc::emulated::machine().dac, sizeof pc::emulated::machine().dac);
  return hash;
}

// The most memory the process has held at once, in KiB.
long PeakResidentKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(LongRun, TwoWholeCyclesShowTheSameFramesInFlatMemory) {
  std::vector<std::uint64_t> first_cycle(kCycle);  // taken before the run, which allocates nothing
  std::uint32_t differing = 0, first_differing = 0;
  long peak_after_first = 0, peak_after_second = 0;
  pc::headless::HeadlessPc pc;
  pc.at_poll = [&](std::uint32_t frame) {
    const std::uint64_t hash = ShownHash();
    if (frame < kCycle) {
      first_cycle[frame] = hash;
    } else if (hash != first_cycle[frame - kCycle] && differing++ == 0) {
      first_differing = frame;
    }
    if (frame == kCycle - 1) peak_after_first = PeakResidentKib();
    if (frame == 2 * kCycle - 1) {
      peak_after_second = PeakResidentKib();
      pc::emulated::KeyDown(kEscape, 27);
    }
  };
  ASSERT_EQ(pc.RunDemo({}), 0);
  ASSERT_EQ(pc::emulated::machine().polls, 2 * kCycle);

  EXPECT_EQ(differing, 0u) << "frames of the second cycle differ from the first, from frame "
                           << first_differing;
  // The frames do move: a hash that missed the picture would make the comparison above empty.
  EXPECT_EQ(std::set<std::uint64_t>(first_cycle.begin(), first_cycle.end()).size(), kCycle);
  std::printf("peak resident size: %ld KiB after the first cycle, %ld KiB after the second\n",
              peak_after_first, peak_after_second);
  EXPECT_GT(peak_after_first, 0);
  EXPECT_EQ(peak_after_second, peak_after_first) << "the process grew during the second cycle";
}

}  // namespace
