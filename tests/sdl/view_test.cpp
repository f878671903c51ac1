// The window's picture: its first size, where the 4:3 picture goes and the sharp pre-scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hosts/view/view_geometry.h"
#include "platform/vga.h"

namespace {

using pc::view::Area;
using pc::view::Size;

TEST(InitialWindowSize, TwoThirdsOfTheDesktopAtLeastComfortable) {
  const struct {
    Size desktop, window;
  } kCases[] = {
      {{3840, 2160}, {1920, 1440}},  // two thirds
      {{2560, 1440}, {1280, 960}},   // two thirds
      {{2560, 1080}, {960, 720}},    // two thirds of a wide desktop, limited by its height
      {{1920, 1050}, {960, 720}},    // two thirds would be smaller
      {{1280, 1024}, {960, 720}},   {{1024, 768}, {960, 720}}, {{960, 720}, {960, 720}},
      {{800, 600}, {532, 399}},  // 960×720 does not fit: two thirds again
      {{959, 2000}, {636, 477}},
  };
  for (const auto& c : kCases) {
    const Size window = pc::view::InitialWindowSize(c.desktop);
    EXPECT_EQ(window.width, c.window.width) << c.desktop.width << "x" << c.desktop.height;
    EXPECT_EQ(window.height, c.window.height) << c.desktop.width << "x" << c.desktop.height;
    EXPECT_EQ(window.width * 3, window.height * 4) << "not 4:3";
  }
}

void ExpectArea(Size output, pc::view::Scaling scaling, Area want) {
  const Area area = pc::view::PictureArea(output, scaling);
  const auto where = ::testing::Message() << output.width << "x" << output.height;
  EXPECT_EQ(area.x, want.x) << where;
  EXPECT_EQ(area.y, want.y) << where;
  EXPECT_EQ(area.width, want.width) << where;
  EXPECT_EQ(area.height, want.height) << where;
}

TEST(PictureArea, LargestCentredFourByThree) {
  const struct {
    Size output;
    Area area;
  } kCases[] = {
      {{960, 720}, {0, 0, 960, 720}},        // exactly 4:3
      {{1000, 600}, {100, 0, 800, 600}},     // black at the sides
      {{640, 900}, {0, 210, 640, 480}},      // black above and below
      {{1920, 1080}, {240, 0, 1440, 1080}},  // full screen on a wide display
      {{1921, 1080}, {240, 0, 1440, 1080}},
      {{1001, 751}, {0, 0, 1001, 751}},  // 750.75 rounds to 751
      {{1003, 751}, {1, 0, 1001, 751}},  // 1001.33 rounds to 1001
      {{320, 200}, {26, 0, 267, 200}},
      {{0, 600}, {0, 0, 0, 0}},
      {{800, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : kCases) ExpectArea(c.output, pc::view::Scaling::kSharp, c.area);
}

TEST(PictureArea, WholeScalingTakesTheLargestWholeMultiple) {
  const struct {
    Size output;
    Area area;
  } kCases[] = {
      {{960, 720}, {0, 60, 960, 600}},        // 3×: the first window
      {{1920, 1080}, {160, 40, 1600, 1000}},  // 5×, full screen on a wide display
      {{639, 399}, {159, 99, 320, 200}},      // not yet 2×
      {{640, 400}, {0, 0, 640, 400}},         // exactly 2×
      {{2000, 401}, {680, 0, 640, 400}},      // the height decides
      {{320, 240}, {0, 20, 320, 200}},        // the smallest window
      {{319, 240}, {0, 0, 319, 239}},         // not even 1×: as sharp scaling does
      {{0, 600}, {0, 0, 0, 0}},
  };
  for (const auto& c : kCases) ExpectArea(c.output, pc::view::Scaling::kWhole, c.area);
}

TEST(ScalingSetting, TakesSharpOrWhole) {
  pc::view::Scaling scaling = pc::view::Scaling::kWhole;
  EXPECT_TRUE(pc::view::ParseScaling("sharp", &scaling));
  EXPECT_EQ(scaling, pc::view::Scaling::kSharp);
  EXPECT_TRUE(pc::view::ParseScaling("whole", &scaling));
  EXPECT_EQ(scaling, pc::view::Scaling::kWhole);
  for (const char* text : {"", "Whole", "whole ", "smooth", "2", "sharpish"}) {
    EXPECT_FALSE(pc::view::ParseScaling(text, &scaling)) << '"' << text << '"';
    EXPECT_EQ(scaling, pc::view::Scaling::kWhole) << '"' << text << '"';
  }
}

TEST(PrescaleFactors, WholeMultiplesThatFit) {
  const struct {
    Area area;
    Size factors;
  } kCases[] = {
      {{0, 0, 960, 720}, {3, 3}},     // 3 × 3.6: the last 0.6 down is smooth
      {{0, 0, 1280, 960}, {4, 4}},    // 4 × 4.8
      {{0, 0, 1440, 1080}, {4, 5}},   // 4.5 × 5.4
      {{0, 0, 2880, 2160}, {9, 10}},  // 9 × 10.8
      {{0, 0, 1600, 1000}, {5, 5}},   // whole in both directions: no smoothing at all
      {{0, 0, 267, 200}, {1, 1}},
      {{0, 0, 100, 75}, {1, 1}},  // smaller than the frame: never below one
  };
  for (const auto& c : kCases) {
    const Size factors = pc::view::PrescaleFactors(c.area);
    EXPECT_EQ(factors.width, c.factors.width) << c.area.width << "x" << c.area.height;
    EXPECT_EQ(factors.height, c.factors.height) << c.area.width << "x" << c.area.height;
  }
}

}  // namespace
