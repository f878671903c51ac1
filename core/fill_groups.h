#pragma once
// The band fill in groups of sixteen rows, for the 128-bit vector forms: a column's rows go in
// groups of sixteen, the last one, 85..100, repeating rows 85..96 of the group before with the
// same colours. Over sixteen rows the band index grows by at most 22, so each group takes its
// colours from the 32 bytes of the band table from the band index of its first row on. What to
// pick depends on the cell alone, so the compiler works it out from BandIndex.
#include <array>
#include <cstdint>
#include <iterator>

#include "core/cell_kernels.h"
#include "core/field_size.h"

inline constexpr int kFillFirstRows[] = {1, 17, 33, 49, 65, 81, kTerrainRows - 15};
inline constexpr int kFillGroupCount = static_cast<int>(std::size(kFillFirstRows));

struct FillGroup {
  std::uint8_t picks[16];  // each row's byte of the 32, from base on
  std::uint8_t base;       // the band index of the group's first row
};

inline constexpr auto kFillGroups = [] {
  std::array<std::array<FillGroup, kFillGroupCount>, kFieldColumns> groups{};
  for (int h = 1; h <= kTerrainColumns; ++h) {
    for (int g = 0; g < kFillGroupCount; ++g) {
      FillGroup& group = groups[h][g];
      group.base = static_cast<std::uint8_t>(BandIndex(h, kFillFirstRows[g]));
      for (int i = 0; i < 16; ++i)
        group.picks[i] =
            static_cast<std::uint8_t>(BandIndex(h, kFillFirstRows[g] + i) - group.base);
    }
  }
  return groups;
}();

static_assert(
    [] {
      for (int h = 1; h <= kTerrainColumns; ++h) {
        for (const FillGroup& group : kFillGroups[h]) {
          if (group.base + 32 > kBandTableBytes) return false;
          for (const std::uint8_t pick : group.picks) {
            if (pick > 31) return false;
          }
        }
      }
      return true;
    }(),
    "a group's colours lie beyond its 32 bytes of the table");
