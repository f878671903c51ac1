#pragma once
// The band fill's groups of sixteen rows (fill_groups.h) in WebAssembly's 128-bit SIMD, for the
// steps that fill a column with its band colours: the band fill itself (cell_kernels_simd128.cpp)
// and the wave colours' look-up, which fills and paints each column in one pass
// (wave_colour_table.cpp).
#include "core/fill_groups.h"

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <array>

// Each group takes its colours through two byte swizzles, which yield 0 for a pick of 16 or
// more; in the columns up to kNarrowFillColumns every pick of every group is below 16, and one
// swizzle does. V8 makes each swizzle of picks it cannot see three instructions.
constexpr bool NeedsOneSwizzle(const std::array<FillGroup, kFillGroupCount>& groups) {
  for (const FillGroup& group : groups) {
    for (const std::uint8_t pick : group.picks) {
      if (pick >= 16) return false;
    }
  }
  return true;
}
inline constexpr int kNarrowFillColumns = [] {
  int h = 1;
  while (h <= kTerrainColumns && NeedsOneSwizzle(kFillGroups[h])) ++h;
  return h - 1;
}();

// The band colours of a group's sixteen rows.
template <bool kNarrow>
v128_t BandGroupSimd128(const FillGroup& group, const std::uint8_t* band) {
  const v128_t picks = wasm_v128_load(group.picks);
  v128_t colours = wasm_i8x16_swizzle(wasm_v128_load(band + group.base), picks);
  if constexpr (!kNarrow) {
    colours =
        wasm_v128_or(colours, wasm_i8x16_swizzle(wasm_v128_load(band + group.base + 16),
                                                 wasm_i8x16_sub(picks, wasm_i8x16_splat(16))));
  }
  return colours;
}

#endif
