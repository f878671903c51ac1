// The icon drawn from a frame: the part it crops, shown square, each icon pixel the average of the
// area it covers.
#include "picture/icon_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/vga.h"

namespace {

constexpr int kSizes[] = {1, 16, 22, 24, 32, 48, 64, 128, 162, 256, 512};

using Colour = std::array<std::uint8_t, 3>;

struct Picture {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kScreenPixels, 0);
  std::uint8_t colour_map[256 * 3] = {};

  void SetColour(int index, Colour colour) {
    for (int c = 0; c < 3; ++c) colour_map[3 * index + c] = colour[c];
  }
  void Fill(const IconCrop& area, int index) {
    for (int y = area.top; y < area.top + area.rows; ++y) {
      for (int x = area.left; x < area.left + area.columns; ++x) {
        pixels[y * kScreenWidth + x] = static_cast<std::uint8_t>(index);
      }
    }
  }
  std::vector<std::uint8_t> Icon(const IconCrop& crop, int size) const {
    return DrawIcon(pixels.data(), colour_map, crop, size);
  }
};

Colour At(const std::vector<std::uint8_t>& icon, int size, int x, int y) {
  const std::uint8_t* p = icon.data() + 3 * (y * size + x);
  return {p[0], p[1], p[2]};
}

TEST(IconPicture, CropShowsSquareOnAVgaMonitorAndLiesInTheFrame) {
  // A pixel shows 6/5 as high as it is wide.
  EXPECT_EQ(kIconCrop.columns * 5, kIconCrop.rows * 6);
  EXPECT_GE(kIconCrop.left, 0);
  EXPECT_GE(kIconCrop.top, 0);
  EXPECT_LE(kIconCrop.left + kIconCrop.columns, kScreenWidth);
  EXPECT_LE(kIconCrop.top + kIconCrop.rows, kScreenHeight);
}

// Only the cropped part counts: the rest of the frame, in another colour, leaves no trace.
TEST(IconPicture, TakesTheCroppedPartAlone) {
  const IconCrop crop = {10, 20, 12, 10};
  Picture picture;
  picture.SetColour(0, {255, 255, 255});
  picture.SetColour(7, {10, 200, 30});
  picture.Fill(crop, 7);
  for (const int size : kSizes) {
    const std::vector<std::uint8_t> icon = picture.Icon(crop, size);
    ASSERT_EQ(icon.size(), static_cast<std::size_t>(size * size * 3));
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        ASSERT_EQ(At(icon, size, x, y), (Colour{10, 200, 30})) << size << ": " << x << "," << y;
      }
    }
  }
}

// Left half one colour, right half another: at an even size each icon pixel lies wholly in one
// half; at an odd size the middle column is their average.
TEST(IconPicture, KeepsAnEdgeWhereItFallsBetweenIconPixels) {
  const IconCrop crop = kIconCrop;
  Picture picture;
  picture.SetColour(1, {200, 0, 0});
  picture.SetColour(2, {0, 0, 100});
  picture.Fill(crop, 1);
  picture.Fill({crop.left + crop.columns / 2, crop.top, crop.columns / 2, crop.rows}, 2);
  for (const int size : kSizes) {
    const std::vector<std::uint8_t> icon = picture.Icon(crop, size);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        Colour expected = 2 * x + 1 == size ? Colour{100, 0, 50}
                          : 2 * x < size    ? Colour{200, 0, 0}
                                            : Colour{0, 0, 100};
        ASSERT_EQ(At(icon, size, x, y), expected) << size << ": " << x << "," << y;
      }
    }
  }
}

// Averaging keeps the picture's mean colour, within the rounding of each icon pixel.
TEST(IconPicture, KeepsTheMeanColourOfAnyPicture) {
  std::mt19937 random(18);
  Picture picture;
  for (std::uint8_t& pixel : picture.pixels) pixel = static_cast<std::uint8_t>(random());
  for (std::uint8_t& level : picture.colour_map) level = static_cast<std::uint8_t>(random());
  const IconCrop crop = kIconCrop;
  double crop_mean[3] = {};
  for (int y = crop.top; y < crop.top + crop.rows; ++y) {
    for (int x = crop.left; x < crop.left + crop.columns; ++x) {
      for (int c = 0; c < 3; ++c) {
        crop_mean[c] += picture.colour_map[3 * picture.pixels[y * kScreenWidth + x] + c];
      }
    }
  }
  for (double& mean : crop_mean) mean /= crop.columns * crop.rows;
  for (const int size : kSizes) {
    const std::vector<std::uint8_t> icon = picture.Icon(crop, size);
    for (int c = 0; c < 3; ++c) {
      double icon_mean = 0;
      for (std::size_t i = c; i < icon.size(); i += 3) icon_mean += icon[i];
      icon_mean /= size * size;
      EXPECT_NEAR(icon_mean, crop_mean[c], 0.5) << "size " << size << ", channel " << c;
    }
  }
}

}  // namespace
