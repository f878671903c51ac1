#pragma once
// Each cell's band index, column by column as the field holds them: a look-up a cell costs less
// than stepping the index's product where registers are 32 bits wide.
#include <cstdint>

#include "core/cell_kernels.h"
#include "core/field_size.h"

struct BandIndexTable {
  std::uint8_t of_cell[kTerrainColumns][kTerrainRows];  // [h − 1][j − 1]
};
inline constexpr BandIndexTable kBandIndices = [] {
  BandIndexTable table{};
  for (int h = 1; h <= kTerrainColumns; ++h) {
    for (int j = 1; j <= kTerrainRows; ++j)
      table.of_cell[h - 1][j - 1] = static_cast<std::uint8_t>(BandIndex(h, j));
  }
  return table;
}();
static_assert(BandIndex(kTerrainColumns, kTerrainRows) <= 0xFF);
