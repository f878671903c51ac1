#pragma once
// The walk over the cell rows that the vector forms of the spread share (cell_kernels.cpp,
// cell_kernels_simd128.cpp): blocks of sixteen cell rows, each transposed from its columns and
// spread over its pixel rows at once.
#include <algorithm>
#include <cstdint>

#include "draw/draw.h"

inline constexpr int kSpreadBlockRows = 16;

// Calls spread_block(block_first, skip, block_pixel_rows, block_pixels) for each block of the cell
// rows that pixel rows 0..pixel_rows − 1 of pixels show, from cell row first on: it is to spread
// cell rows block_first + skip..block_first + 15 into pixel rows 2 skip..block_pixel_rows − 1 (at
// most 32) of block_pixels. The last block ends at the last row asked for, so it repeats rows of
// the block before, which it skips. Returns false, calling nothing, for fewer than sixteen rows.
template <typename SpreadBlock>
bool SpreadInRowBlocks(int first, int pixel_rows, std::uint8_t* pixels, SpreadBlock spread_block) {
  const int cell_rows = (pixel_rows + 1) / 2;
  if (cell_rows < kSpreadBlockRows) return false;
  for (int done = 0; done < cell_rows; done += kSpreadBlockRows) {
    const int start = std::min(done, cell_rows - kSpreadBlockRows);
    spread_block(first + start, done - start,
                 std::min(2 * kSpreadBlockRows, pixel_rows - 2 * start),
                 pixels + 2 * start * kSurfaceWidth);
  }
  return true;
}
