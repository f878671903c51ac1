// Sharp scaling on the processor: whole-number pre-scale by repetition, then a smooth last step.
#include "hosts/view/sharp_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using pc::view::AxisTaps;
using pc::view::SharpScaler;
using pc::view::Tap;

constexpr int kWidth = 320;
constexpr int kHeight = 200;

std::vector<Tap> Taps(int source_length, int factor, int scaled_length) {
  std::vector<Tap> taps(scaled_length);
  AxisTaps(source_length, factor, scaled_length, taps.data());
  return taps;
}

TEST(AxisTaps, WholeNumberScalesOnlyRepeat) {
  const struct {
    int source_length, factor, scaled_length;
  } kCases[] = {{320, 1, 320}, {320, 3, 960}, {320, 4, 1280}, {200, 5, 1000}, {200, 12, 2400}};
  for (const auto& c : kCases) {
    const std::vector<Tap> taps = Taps(c.source_length, c.factor, c.scaled_length);
    for (int i = 0; i < c.scaled_length; ++i) {
      ASSERT_EQ(taps[i].source, i / c.factor) << c.scaled_length << " pixel " << i;
      ASSERT_EQ(taps[i].weight, 0) << c.scaled_length << " pixel " << i;
    }
  }
}

// 200 rows to 720: repeated 3 times (600), then 1.2 times smoothly. Each scaled row samples the
// 600 at (i + 0.5) × 600 / 720 − 0.5; only samples between two repeated blocks mix them.
TEST(AxisTaps, TheSmoothStepMixesOnlyAtBlockEdges) {
  const std::vector<Tap> taps = Taps(200, 3, 720);
  const Tap kFirst[] = {{0, 0}, {0, 0}, {0, 0}, {0, 107}, {1, 0}, {1, 0}, {1, 0}, {1, 192}, {2, 0}};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(taps[i].source, kFirst[i].source) << "row " << i;
    EXPECT_EQ(taps[i].weight, kFirst[i].weight) << "row " << i;
  }
  std::vector<int> mixed_at_edge(199, 0);
  for (int i = 1; i < 720; ++i) {
    ASSERT_GE(taps[i].source, taps[i - 1].source) << "row " << i;
    ASSERT_LE(taps[i].source, taps[i - 1].source + 1) << "row " << i;
    if (taps[i].weight != 0) {
      ASSERT_LT(taps[i].source, 199) << "row " << i;
      ASSERT_LT(taps[i].weight, 256) << "row " << i;
      ++mixed_at_edge[taps[i].source];
    }
  }
  EXPECT_EQ(taps[719].source, 199);
  EXPECT_EQ(taps[719].weight, 0);
  // The smooth step spans one pre-scaled row, 1.2 scaled rows: one or two mixed rows an edge.
  for (int edge = 0; edge < 199; ++edge) {
    EXPECT_GE(mixed_at_edge[edge], 1) << "edge below row " << edge;
    EXPECT_LE(mixed_at_edge[edge], 2) << "edge below row " << edge;
  }
}

class SharpScalerTest : public ::testing::Test {
 protected:
  // Every pixel its own colour, so that any mix-up shows.
  void SetUp() override {
    for (int i = 0; i < kWidth * kHeight; ++i) {
      frame_[i] = 0xFF000000u | (static_cast<std::uint32_t>(i) * 2654435761u >> 8);
    }
  }
  std::uint32_t Frame(int x, int y) const { return frame_[y * kWidth + x]; }

  std::uint32_t frame_[kWidth * kHeight];
  std::unique_ptr<SharpScaler> scaler_ = std::make_unique<SharpScaler>();
};

std::uint32_t Component(std::uint32_t pixel, int shift) {
  return pixel >> shift & 0xFF;
}

TEST_F(SharpScalerTest, WholeNumberScalesAreExactBlocks) {
  const struct { int width, height; } kSizes[] = {{320, 200}, {640, 400}, {960, 600}, {1600, 1200}};
  for (const auto& size : kSizes) {
    const int pitch = size.width + 7;  // rows need not be packed
    std::vector<std::uint32_t> out(pitch * size.height, 0x12345678);
    scaler_->Resize(size.width, size.height);
    scaler_->Scale(frame_, out.data(), pitch);
    const int fx = size.width / kWidth, fy = size.height / kHeight;
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        ASSERT_EQ(out[y * pitch + x], Frame(x / fx, y / fy))
            << size.width << " at " << x << ", " << y;
      }
      ASSERT_EQ(out[y * pitch + size.width], 0x12345678u) << "written past row " << y;
    }
  }
}

// 960×720, the first window: columns are exact triples; each row is either a frame row tripled or
// a mix of two neighbouring frame rows, every component between theirs.
TEST_F(SharpScalerTest, InBetweenRowsMixOnlyTheirTwoNeighbours) {
  std::vector<std::uint32_t> out(960 * 720);
  scaler_->Resize(960, 720);
  scaler_->Scale(frame_, out.data(), 960);
  std::vector<Tap> rows = Taps(200, 3, 720);
  for (int y = 0; y < 720; ++y) {
    for (int x = 0; x < 960; ++x) {
      const std::uint32_t got = out[y * 960 + x];
      const std::uint32_t upper = Frame(x / 3, rows[y].source);
      if (rows[y].weight == 0) {
        ASSERT_EQ(got, upper) << x << ", " << y;
        continue;
      }
      const std::uint32_t lower = Frame(x / 3, rows[y].source + 1);
      for (int shift : {0, 8, 16}) {
        const std::uint32_t low = std::min(Component(upper, shift), Component(lower, shift));
        const std::uint32_t high = std::max(Component(upper, shift), Component(lower, shift));
        ASSERT_GE(Component(got, shift), low) << x << ", " << y;
        ASSERT_LE(Component(got, shift), high) << x << ", " << y;
      }
      ASSERT_EQ(got >> 24, 0xFFu) << x << ", " << y;
    }
  }
}

// The mix follows its weight: a row a third of the way from black to white is a third grey.
TEST_F(SharpScalerTest, MixedRowsFollowTheirWeight) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) frame_[y * kWidth + x] = y % 2 == 0 ? 0xFF000000 : 0xFFFFFFFF;
  }
  std::vector<std::uint32_t> out(960 * 720);
  scaler_->Resize(960, 720);
  scaler_->Scale(frame_, out.data(), 960);
  const std::vector<Tap> rows = Taps(200, 3, 720);
  for (int y = 0; y < 720; ++y) {
    if (rows[y].weight == 0) continue;
    const bool from_black = rows[y].source % 2 == 0;
    const int toward = from_black ? rows[y].weight : 256 - rows[y].weight;
    const int expected = (255 * toward + 128) >> 8;
    ASSERT_EQ(static_cast<int>(Component(out[y * 960 + 5], 8)), expected) << "row " << y;
  }
}

// Equal frame rows are scaled once, and a mix of two equal rows is a copy of either.
TEST_F(SharpScalerTest, RowsAlikeStayExact) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) frame_[y * kWidth + x] = Frame(x, y / 3 * 3);
  }
  std::vector<std::uint32_t> out(1000 * 750);
  scaler_->Resize(1000, 750);
  scaler_->Scale(frame_, out.data(), 1000);
  const std::vector<Tap> columns = Taps(320, 3, 1000);
  const std::vector<Tap> rows = Taps(200, 3, 750);
  for (int y = 0; y < 750; ++y) {
    const bool same_cell = rows[y].weight == 0 || (rows[y].source + 1) % 3 != 0;
    if (!same_cell) continue;
    for (int x = 0; x < 1000; ++x) {
      if (columns[x].weight != 0) continue;
      ASSERT_EQ(out[y * 1000 + x], Frame(columns[x].source, rows[y].source)) << x << ", " << y;
    }
  }
}

}  // namespace
