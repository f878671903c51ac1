#pragma once
// The size of the colour field, the palette index of every terrain cell [h][j]: what the frame
// composes and what the bulk steps fill and read.

inline constexpr int kFieldColumns = 107;  // h = 0..106; column 0 stays 0
inline constexpr int kFieldRows = 101;     // j = 0..100; row 0 stays 0
