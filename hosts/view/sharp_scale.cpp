#include "hosts/view/sharp_scale.h"

#include <cmath>
#include <cstring>

#include "hosts/view/view_geometry.h"
#include "platform/vga.h"

namespace pc::view {

namespace {

// a and b mixed, b by weight / 256, each 8-bit component rounded to the nearest.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  if (a == b) return a;  // most neighbours are alike: the picture is made of 3×3 cells
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t red_blue =
      ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight + 0x800080) >> 8 & 0xFF00FF;
  const std::uint32_t green = ((a & 0xFF00) * keep + (b & 0xFF00) * weight + 0x8000) >> 8 & 0xFF00;
  return 0xFF000000u | red_blue | green;
}

// Each component of the row a mixed with b's, b's by weight / 256: a loop over bytes that the
// compiler turns into vector instructions.
void MixRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight, int pixels,
            std::uint32_t* out) {
  const auto* a_bytes = reinterpret_cast<const std::uint8_t*>(a);
  const auto* b_bytes = reinterpret_cast<const std::uint8_t*>(b);
  auto* out_bytes = reinterpret_cast<std::uint8_t*>(out);
  const std::uint16_t keep = static_cast<std::uint16_t>(256 - weight);
  const std::uint16_t take = static_cast<std::uint16_t>(weight);
  for (int i = 0; i < pixels * 4; ++i) {
    out_bytes[i] = static_cast<std::uint8_t>((a_bytes[i] * keep + b_bytes[i] * take + 128) >> 8);
  }
}

}  // namespace

void AxisTaps(int source_length, int factor, int scaled_length, Tap* taps) {
  const int prescaled_length = source_length * factor;
  const double step = static_cast<double>(prescaled_length) / scaled_length;
  for (int i = 0; i < scaled_length; ++i) {
    // The linear step samples the pre-scaled picture at the middle of each scaled pixel.
    double at = (i + 0.5) * step - 0.5;
    if (at < 0) at = 0;
    if (at > prescaled_length - 1) at = prescaled_length - 1;
    const int left = static_cast<int>(at);
    const int right = left + 1 < prescaled_length ? left + 1 : left;
    const int weight = static_cast<int>(std::lround((at - left) * 256));
    const int source = left / factor;
    if (right / factor == source || weight == 0) {
      taps[i] = {static_cast<std::uint16_t>(source), 0};
    } else if (weight == 256) {
      taps[i] = {static_cast<std::uint16_t>(source + 1), 0};
    } else {
      taps[i] = {static_cast<std::uint16_t>(source), static_cast<std::uint16_t>(weight)};
    }
  }
}

void SharpScaler::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  const view::Size factors = view::PrescaleFactors({0, 0, width, height});
  AxisTaps(kScreenWidth, factors.width, width, columns_);
  mixed_column_count_ = 0;
  for (int x = 0; x < width; ++x) {
    if (columns_[x].weight != 0)
      mixed_columns_[mixed_column_count_++] = static_cast<std::uint16_t>(x);
  }
  AxisTaps(kScreenHeight, factors.height, height, rows_);
  width_ = width;
  height_ = height;
  scaled_row_numbers_[0] = scaled_row_numbers_[1] = -1;
}

void SharpScaler::Scale(const std::uint32_t* frame, std::uint32_t* out, int pitch_pixels) {
  // Rows alike are scaled once: the picture is made of 3-pixel-high cells.
  for (int row = 0; row < kScreenHeight; ++row) {
    const bool as_above =
        row > 0 && std::memcmp(frame + row * kScreenWidth, frame + (row - 1) * kScreenWidth,
                               kScreenWidth * sizeof *frame) == 0;
    first_alike_[row] = as_above ? first_alike_[row - 1] : row;
  }
  scaled_row_numbers_[0] = scaled_row_numbers_[1] = -1;
  for (int y = 0; y < height_; ++y, out += pitch_pixels) {
    const Tap tap = rows_[y];
    const int upper_row = first_alike_[tap.source];
    const std::uint32_t* upper = ScaledRow(frame, upper_row);
    if (tap.weight == 0 || first_alike_[tap.source + 1] == upper_row) {
      std::memcpy(out, upper, width_ * sizeof *out);
      continue;
    }
    const std::uint32_t* lower = ScaledRow(frame, first_alike_[tap.source + 1]);
    MixRow(upper, lower, tap.weight, width_, out);
  }
}

const std::uint32_t* SharpScaler::ScaledRow(const std::uint32_t* frame, int row) {
  for (int slot = 0; slot < 2; ++slot) {
    if (scaled_row_numbers_[slot] == row) return scaled_rows_[slot];
  }
  // Rows are asked for in order, so the older of the two is the one no longer needed.
  std::uint32_t* scaled = scaled_rows_[next_slot_];
  scaled_row_numbers_[next_slot_] = row;
  next_slot_ ^= 1;
  const std::uint32_t* source = frame + row * kScreenWidth;
  for (int x = 0; x < width_; ++x) scaled[x] = source[columns_[x].source];
  for (int i = 0; i < mixed_column_count_; ++i) {
    const int x = mixed_columns_[i];
    const Tap tap = columns_[x];
    scaled[x] = Mix(source[tap.source], source[tap.source + 1], tap.weight);
  }
  return scaled;
}

}  // namespace pc::view
