#pragma once
// The trigonometric tables the terrain is drawn from, built once before the display switches to
// graphics and only read afterwards.
#include <cstdint>

#include "core/numerics.h"
#include "runtime/real6.h"

inline constexpr int kWaveEntries = 521;  // indices 0..520
inline constexpr int kWorkEntries = 801;  // indices 0..800
inline constexpr int kMaskColumns = 107;  // q = 0..106
inline constexpr int kMaskRows = 101;     // r = 0..100

extern Real6 ColumnWave[kWaveEntries];  // sin(p / 16)
extern Real6 RowWave[kWaveEntries];     // cos(p / 10)
extern std::uint8_t RippleMask[kMaskColumns][kMaskRows];
extern Real6 ColumnWaveWork[kWorkEntries];  // read at h + 2·scroll
extern Real6 RowWaveWork[kWorkEntries];     // read at j + scroll

// Builds all five tables on the numeric path that the start-up chose.
void BuildTables();
// The same on a given path; the tables depend on nothing else.
void BuildTablesOn(NumericPath path);
