#pragma once
// The terrain's grid of cells and the colour field that holds them, the palette index of every
// cell [h][j]: what the frame composes and what the bulk steps fill and read.

// The terrain is 106 columns of 100 cells, h = 1..106 and j = 1..100, as the demo counts them. A
// cell is drawn 3 pixels wide and 2 rows below the one above it: the columns are as many as fit
// across the 320-pixel screen, 318 pixels, and the rows as many as its 200 rows make room for
// (the picture starts at row 3, so row 99 shows in row 199 alone, and row 100 only in the inset).
inline constexpr int kTerrainColumns = 106;
inline constexpr int kTerrainRows = 100;
inline constexpr int kTerrainWidth = 3 * kTerrainColumns;  // pixels; columns 318, 319 stay undrawn

// The field is indexed as the demo counts, from 1: column 0 and row 0 are there but stay 0.
inline constexpr int kFieldColumns = kTerrainColumns + 1;
inline constexpr int kFieldRows = kTerrainRows + 1;
