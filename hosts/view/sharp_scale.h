#pragma once
// Sharp scaling of the 320×200 picture on the processor, for hosts whose drawing is done in
// software anyway: the result is as if each pixel were first repeated a whole number of times in
// each direction (the largest multiples that fit), and that picture then scaled smoothly (linear)
// to the final size. At whole-number scales every pixel is a copy; elsewhere only the pixels at
// the edges of the repeated blocks mix two neighbours. Pixels are 0xAARRGGBB.
#include <cstdint>

#include "platform/vga.h"

namespace pc::view {

inline constexpr int kMaxScaledSide = 16384;

// One scaled pixel along an axis: source pixel source, mixed with source + 1 by weight / 256.
struct Tap {
  std::uint16_t source;
  std::uint16_t weight;  // 0 for a pure copy of source
};

// The taps of scaled_length pixels (1..kMaxScaledSide) from source_length, through the whole-number
// pre-scale factor (at least 1).
void AxisTaps(int source_length, int factor, int scaled_length, Tap* taps);

class SharpScaler {
 public:
  // Prepares for a picture of width × height pixels (each 1..kMaxScaledSide), if not yet done.
  void Resize(int width, int height);
  // Scales the 320×200 frame into out, whose rows are pitch_pixels apart.
  void Scale(const std::uint32_t* frame, std::uint32_t* out, int pitch_pixels);

 private:
  // Frame row row scaled across, from a cache of the last two.
  const std::uint32_t* ScaledRow(const std::uint32_t* frame, int row);

  int width_ = 0, height_ = 0;
  Tap columns_[kMaxScaledSide];
  std::uint16_t mixed_columns_[kMaxScaledSide];  // the columns whose taps mix two pixels
  int mixed_column_count_ = 0;
  Tap rows_[kMaxScaledSide];
  std::uint32_t scaled_rows_[2][kMaxScaledSide];
  int scaled_row_numbers_[2] = {-1, -1};
  int next_slot_ = 0;
  // Of the frame's rows, the first of each run of equal rows.
  std::int16_t first_alike_[kScreenHeight] = {};
};

}  // namespace pc::view
