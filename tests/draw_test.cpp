/*
 * Checks the drawing primitives pixel by pixel: the row table, filling and copying whole Surfaces,
 * single pixels, runs and lines. Each drawing test starts from a Surface cleared to colour 0,
 * draws, and reads the result back as the list of points that are no longer 0. Tests that try
 * several shapes clear the Surface before each one, since the reading covers all of it. Guard
 * bytes set before each test and checked after it catch writes that run over either end.
 */
#include "draw/draw.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "tests/surface_fixture.h"

namespace {

using Point = std::pair<int, int>;

class DrawTest : public SurfaceFixture {
 protected:
  void SetUp() override {
    SurfaceFixture::SetUp();
    ClearSurface(kSurfaceA, 0);
    // Guard bytes on either side of the Surface show any write past its ends.
    pc::emulated::Linear(kSurfaceA, 0)[-1] = 0x5A;
    // Index kSurfaceBytes is the first byte after the last pixel. The value 5Ah differs from the
    // plain colours 0, 1, 4, 7 and 9 used here, so any of those written over a guard shows.
    pc::emulated::Linear(kSurfaceA, 0)[kSurfaceBytes] = 0x5A;
  }
  void TearDown() override {
    EXPECT_EQ(pc::emulated::Linear(kSurfaceA, 0)[-1], 0x5A);
    EXPECT_EQ(pc::emulated::Linear(kSurfaceA, 0)[kSurfaceBytes], 0x5A);
  }

  // The pixels that are not colour 0, in row-major order.
  static std::vector<Point> SetPixels() {
    // Scanning by offset yields each point once, so a list written in row-major order can be
    // compared directly.
    std::vector<Point> points;
    const std::uint8_t* bytes = SurfaceBytes(kSurfaceA);
    for (int i = 0; i < kSurfaceBytes; ++i) {
      if (bytes[i] != 0) points.emplace_back(i % 320, i / 320);
    }
    return points;
  }
};

TEST_F(DrawTest, RowOffsetsHoldRowStarts) {
  // The last entry is 63,680, beyond the range of a signed 16-bit value.
  for (int y = 0; y < 200; ++y) ASSERT_EQ(RowOffsets[y], 320 * y);
}

TEST_F(DrawTest, ClearFillsAndCopyDuplicatesWholeSurfaces) {
  ClearSurface(kSurfaceA, 7);
  for (int i = 0; i < kSurfaceBytes; ++i) ASSERT_EQ(SurfaceBytes(kSurfaceA)[i], 7) << i;
  // Adding the row number makes rows distinct: each starts 193 (mod 256) above the one before, and
  // as 193 is odd, no two of the 200 rows start alike. A copy shifted by whole rows would
  // therefore show.
  for (int i = 0; i < kSurfaceBytes; ++i)
    SurfaceBytes(kSurfaceA)[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  // Cleared first so that bytes already there cannot pass for a copy.
  ClearSurface(kSurfaceB, 0);
  CopySurface(kSurfaceA, kSurfaceB);
  for (int i = 0; i < kSurfaceBytes; ++i) {
    ASSERT_EQ(SurfaceBytes(kSurfaceB)[i], static_cast<std::uint8_t>(i * 7 + i / 320)) << i;
    ASSERT_EQ(SurfaceBytes(kSurfaceA)[i], static_cast<std::uint8_t>(i * 7 + i / 320)) << i;
  }
  ClearSurface(kSurfaceA, 0);
}

TEST_F(DrawTest, PutPixelChangesOneByte) {
  PutPixel(0, 0, 9, kSurfaceA);
  PutPixel(319, 199, 9, kSurfaceA);
  PutPixel(17, 3, 9, kSurfaceA);
  // The points come back in row-major order, not in the order drawn, so (17, 3) stands second.
  EXPECT_EQ(SetPixels(), (std::vector<Point>{{0, 0}, {17, 3}, {319, 199}}));
  EXPECT_EQ(SurfaceBytes(kSurfaceA)[kSurfaceBytes - 1], 9);
}

TEST_F(DrawTest, HLineDrawsUpToButNotIncludingX2) {
  struct Case {
    int x1, x2, y;
  };
  // The case 10 to 10 is an empty run and draws nothing; 0 to 320 fills the last row up to the
  // byte before the guard.
  for (const Case& c :
       {Case{249, 304, 99}, Case{10, 13, 0}, Case{10, 10, 5}, Case{0, 320, 199}, Case{3, 4, 1}}) {
    ClearSurface(kSurfaceA, 0);
    HLine(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.x2),
          static_cast<std::int16_t>(c.y), 4, kSurfaceA);
    std::vector<Point> expected;
    for (int x = c.x1; x < c.x2; ++x) expected.emplace_back(x, c.y);
    EXPECT_EQ(SetPixels(), expected) << c.x1 << ".." << c.x2 << " row " << c.y;
  }
}

TEST_F(DrawTest, LineStepsByErrorAccumulation) {
  struct Case {
    Point from, to;
    std::vector<Point> expected;
  };
  std::vector<Point> column;
  for (int y = 99; y <= 134; ++y) column.emplace_back(249, y);
  // To (5, 2) the heights at x 1 to 5 are 0.4, 0.8, 1.2, 1.6 and 2, giving rows 0, 1, 1, 2, 2. A
  // height exactly halfway moves on in the direction of travel: between (0, 0) and (4, 3) the 1.5
  // at x 2 becomes 2 going down and 1 coming back.
  const Case cases[] = {
      {{5, 5}, {5, 5}, {{5, 5}}},
      {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},  // halfway goes diagonal
      {{0, 0}, {2, 5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},  // a tie is y-major
      {{0, 0}, {4, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}}},
      {{4, 3}, {0, 0}, {{4, 3}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},  // the reverse differs at x 2
      {{249, 99}, {249, 134}, column},
      {{7, 2}, {7, -3}, {{7, 0}, {7, 1}, {7, 2}}},  // a column clipped at the top, drawn upward
      {{7, 197}, {7, 202}, {{7, 197}, {7, 198}, {7, 199}}},
      {{319, -40}, {319, 1}, {{319, 0}, {319, 1}}},
      {{-1, 5}, {-1, 9}, {}},  // columns left and right of the Surface
      {{320, 5}, {320, 9}, {}},
      {{3, 200}, {3, 260}, {}},  // a column wholly below it
      {{10, 10}, {4, 10}, {{4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 10}, {9, 10}, {10, 10}}},
  };
  for (const Case& c : cases) {
    ClearSurface(kSurfaceA, 0);
    Line(static_cast<std::int16_t>(c.from.first), static_cast<std::int16_t>(c.from.second),
         static_cast<std::int16_t>(c.to.first), static_cast<std::int16_t>(c.to.second), 1,
         kSurfaceA);
    // Some expected lists follow the line from its start and are not row-major, so both sides are
    // compared as sets.
    const std::set<Point> drawn(c.expected.begin(), c.expected.end());
    const std::vector<Point> got = SetPixels();
    EXPECT_EQ(std::set<Point>(got.begin(), got.end()), drawn)
        << "line (" << c.from.first << "," << c.from.second << ")-(" << c.to.first << ","
        << c.to.second << ")";
    // Sets drop duplicates; the equal count shows that no expected point was listed twice.
    EXPECT_EQ(got.size(), c.expected.size());
  }
}

}  // namespace
