#pragma once
// The wave colours of every sum a frame can read, looked up instead of computed. Cell (h, j) at
// scroll s sums ColumnWaveWork[h + 2s] and RowWaveWork[j + s], so the decisions on the sum of
// column entry x and row entry y serve every cell and scroll with x = h + 2s and y = j + s: one
// byte for each, the wave colour in bits 0..6 and whether the sum is deep in bit 7, which turns
// the step into loads and blends.
#include <cstdint>

#include "core/field_size.h"
#include "runtime/real6.h"

#if !ZORVA_FIXED_POINT_ONLY
// Fills the field with its band colours, as CellKernels::fill_bands does, and paints the wave
// colours as CellKernels::paint_waves does on column_wave + 2 scroll and row_wave + scroll, in one
// pass over each column, the latter from the table, which it brings up to date with the entries
// this frame reads first: whoever changes the waves need tell nothing. Returns false, doing
// neither, where it cannot serve: a scroll beyond 252, a wave entry outside −2..2 (whose colour
// needs all eight bits), or a build without a vector form of it (all but x86-64's with AVX2 and
// WebAssembly's). column_wave is read at 0..610, row_wave at 0..319.
bool FillBandsAndPaintWavesFromTable(std::uint8_t (*field)[kFieldRows],
                                     const std::uint8_t (*mask)[kFieldRows],
                                     const std::uint8_t* band, const Real6* column_wave,
                                     const Real6* row_wave, int scroll);
#endif
