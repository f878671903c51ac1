// The drawing primitives given coordinates outside the Surface: they draw exactly the pixels that
// fall inside it and write nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "draw/draw.h"
#include "fuzz/draw_harness.h"
#include "tests/surface_fixture.h"

namespace {

using pc::emulated::g_memory;
using pc::emulated::kAddressSpaceBytes;
using Point = std::pair<int, int>;

// Surrounds every test with a whole-memory check: SetUp copies the emulated address space, and
// TearDown compares it again, byte by byte, outside the Surface. A test therefore only states
// which pixels it expects inside; a write that misses the Surface fails it as well.
class DrawLimitsTest : public SurfaceFixture {
 protected:
  void SetUp() override {
    SurfaceFixture::SetUp();
    ClearSurface(kSurfaceA, 0);
    // Copied after the base set-up and the clear, so that what those write counts as the starting
    // state and not as a stray write.
    before_.assign(g_memory, g_memory + kAddressSpaceBytes);
  }
  void TearDown() override { ExpectNothingWrittenOutside(); }

  void ExpectNothingWrittenOutside() {
    // A segment counts in units of 16 bytes, so B800h, for example, starts at linear address
    // B8000h.
    const std::uint32_t start = static_cast<std::uint32_t>(kSurfaceA) << 4;
    for (std::uint32_t i = 0; i < kAddressSpaceBytes; ++i) {
      if (i >= start && i < start + kSurfaceBytes) continue;
      // ASSERT leaves at the first changed byte; a long stray run would otherwise report each of
      // its bytes.
      ASSERT_EQ(g_memory[i], before_[i]) << "byte " << i << " outside the Surface";
    }
  }

  // The pixels that are not colour 0.
  static std::set<Point> SetPixels() {
    std::set<Point> points;
    const std::uint8_t* bytes = SurfaceBytes(kSurfaceA);
    for (int i = 0; i < kSurfaceBytes; ++i) {
      // With rows of 320, offset 645 is the point (5, 2). Colour 0 counts as not drawn, so the
      // tests must draw in other colours.
      if (bytes[i] != 0) points.emplace(i % kSurfaceWidth, i / kSurfaceWidth);
    }
    return points;
  }

  std::vector<std::uint8_t> before_;
};

// Both ends are included, whereas HLine leaves out x2: a run from -5 to 5 is expected as Row(0, 0,
// 4).
std::set<Point> Row(int y, int from, int to) {
  std::set<Point> points;
  for (int x = from; x <= to; ++x) points.emplace(x, y);
  return points;
}

std::set<Point> Column(int x, int from, int to) {
  std::set<Point> points;
  for (int y = from; y <= to; ++y) points.emplace(x, y);
  return points;
}

TEST_F(DrawLimitsTest, PixelsOutsideAreLeftOut) {
  // Several of these would land inside if only the offset 320 × y + x were checked: (320, 0) gives
  // 320, which is (0, 1), and (-320, 1) gives 0. (13056, 17920) gives 5,747,456, which cut to 16
  // bits is 45,824, the point (64, 143).
  const Point outside[] = {{-1, 0},     {320, 0},   {0, -1},        {0, 200},
                           {-1, -1},    {320, 200}, {-32768, 5},    {32767, 5},
                           {5, -32768}, {5, 32767}, {13056, 17920},  // the fuzzer's first find
                           {-320, 1},   {319, -1}};
  for (const auto& [x, y] : outside) {
    PutPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 9, kSurfaceA);
    EXPECT_EQ(SetPixels(), std::set<Point>{}) << x << "," << y;
  }
}

TEST_F(DrawLimitsTest, RunsAreClippedToTheirRow) {
  struct Case {
    int x1, x2, y;
    std::set<Point> expected;
  };
  // The extreme runs test the width arithmetic: 32767 to -32768 is a difference of -65,535, which
  // wraps to 1 in 16 bits and would pass for a run of one pixel.
  const Case cases[] = {
      {-5, 5, 0, Row(0, 0, 4)},
      {315, 325, 199, Row(199, 315, 319)},
      {-32768, 32767, 100, Row(100, 0, 319)},
      {-1, 320, 7, Row(7, 0, 319)},
      {10, 4, 7, {}},  // x2 before x1
      {32767, -32768, 7, {}},
      {-10, 0, 5, {}},
      {320, 400, 5, {}},
      {0, 320, 200, {}},
      {0, 320, -1, {}},
      {0, 320, -32768, {}},
  };
  for (const Case& c : cases) {
    ClearSurface(kSurfaceA, 0);
    HLine(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.x2),
          static_cast<std::int16_t>(c.y), 4, kSurfaceA);
    EXPECT_EQ(SetPixels(), c.expected) << c.x1 << ".." << c.x2 << " row " << c.y;
  }
}

TEST_F(DrawLimitsTest, LinesKeepTheirInsidePixels) {
  struct Case {
    Point from, to;
    std::set<Point> expected;
  };
  // Clipping must keep the steps of the whole line. Between (-2, 0) and (2, 1) the height at x 0
  // is exactly one half: going right it becomes 1, going left 0, so swapping the ends or starting
  // afresh at the edge can change pixels.
  const Case cases[] = {
      {{-3, 0}, {3, 0}, Row(0, 0, 3)},
      {{-2, -2}, {2, 2}, {{0, 0}, {1, 1}, {2, 2}}},
      {{318, 198}, {322, 202}, {{318, 198}, {319, 199}}},
      {{5, -10}, {5, 10}, Column(5, 0, 10)},
      {{-32768, 0}, {32767, 0}, Row(0, 0, 319)},
      {{0, 32767}, {0, -32768}, Column(0, 0, 199)},
      {{-100, -100}, {-1, -50}, {}},
      {{320, 0}, {400, 199}, {}},
      // Halfway steps go diagonal, as within the Surface: (-2, 0) to (2, 1) has its step at x 0.
      {{-2, 0}, {2, 1}, {{0, 1}, {1, 1}, {2, 1}}},
      {{2, 1}, {-2, 0}, {{2, 1}, {1, 1}, {0, 0}}},
  };
  for (const Case& c : cases) {
    ClearSurface(kSurfaceA, 0);
    Line(static_cast<std::int16_t>(c.from.first), static_cast<std::int16_t>(c.from.second),
         static_cast<std::int16_t>(c.to.first), static_cast<std::int16_t>(c.to.second), 1,
         kSurfaceA);
    EXPECT_EQ(SetPixels(), c.expected) << "line (" << c.from.first << "," << c.from.second << ")-("
                                       << c.to.first << "," << c.to.second << ")";
  }
}

// Ends around every edge and corner, near and far: each line clipped once must set exactly the
// pixels that stepping through the whole line one pixel at a time would set inside.
TEST_F(DrawLimitsTest, ClippedLinesMatchStepByStepLines) {
  const int xs[] = {-32768, -321, -1, 0, 1, 160, 318, 319, 320, 640, 32767};
  const int ys[] = {-32768, -201, -1, 0, 1, 100, 198, 199, 200, 400, 32767};
  auto model = std::make_unique<draw_fuzz::Pixels>();
  // Both pictures start equal and are never cleared between lines, so each comparison covers
  // everything drawn so far.
  std::memcpy(model->data(), SurfaceBytes(kSurfaceA), kSurfaceBytes);
  int colour = 0;
  for (int x1 : xs) {
    for (int y1 : ys) {
      for (int x2 : xs) {
        for (int y2 : ys) {
          // Runs through 1 to 255 and back to 1, never 0, so each line differs in colour from the
          // cleared background and from the line before it.
          colour = colour % 255 + 1;
          Line(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
               static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2),
               static_cast<std::uint8_t>(colour), kSurfaceA);
          draw_fuzz::ModelLine(x1, y1, x2, y2, static_cast<std::uint8_t>(colour), *model);
          ASSERT_EQ(std::memcmp(SurfaceBytes(kSurfaceA), model->data(), kSurfaceBytes), 0)
              << "line (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
        }
      }
    }
  }
}

}  // namespace
