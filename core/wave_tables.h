#pragma once
// The trigonometric tables the terrain is drawn from, built once before the display switches to
// graphics and only read afterwards.
#include <cstdint>

#include "core/field_size.h"
#include "core/numerics.h"
#include "runtime/fixed48.h"
#include "runtime/real6.h"

inline constexpr int kWaveEntries = 521;  // indices 0..520
inline constexpr int kWorkEntries = 801;  // indices 0..800

// The frame loop reads the working copies at h + 2·s and j + s for every s up to 252, beyond the
// largest scroll, 245: columns up to 106 + 2·252 = 610 and rows up to 100 + 252 = 352.
inline constexpr int kLastColumnWork = kTerrainColumns + 2 * 252;
inline constexpr int kLastRowWork = kTerrainRows + 252;

#if !ZORVA_FIXED_POINT_ONLY
extern Real6 ColumnWave[kWaveEntries];      // sin(p / 16)
extern Real6 RowWave[kWaveEntries];         // cos(p / 10)
extern Real6 ColumnWaveWork[kWorkEntries];  // read at h + 2·scroll
extern Real6 RowWaveWork[kWorkEntries];     // read at j + scroll
#endif
// Indexed [q][r] as the colour field is [h][j], q = 0..106 and r = 0..100.
extern std::uint8_t RippleMask[kFieldColumns][kFieldRows];

// The same values in fixed point, as far as a frame reads them: sin(k / 16) for k = 0..610,
// which the column wave and its working copy agree on, and cos(k / 10) for k = 0..352.
extern Fixed48 ColumnWaveFixed[kLastColumnWork + 1];
extern Fixed48 RowWaveFixed[kLastRowWork + 1];

// Builds all the tables on the numeric path that the start-up chose.
void BuildTables();
// The same on a given path; the tables depend on nothing else.
void BuildTablesOn(NumericPath path);
