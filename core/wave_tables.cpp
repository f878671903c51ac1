#include "core/wave_tables.h"

#if !ZORVA_FIXED_POINT_ONLY
Real6 ColumnWave[kWaveEntries];
Real6 RowWave[kWaveEntries];
Real6 ColumnWaveWork[kWorkEntries];
Real6 RowWaveWork[kWorkEntries];
#endif
std::uint8_t RippleMask[kFieldColumns][kFieldRows];
Fixed48 ColumnWaveFixed[kLastColumnWork + 1];
Fixed48 RowWaveFixed[kLastRowWork + 1];

namespace {

#if !ZORVA_FIXED_POINT_ONLY
void BuildWaves(NumericPath path) {
  for (std::uint16_t p = 0; p < kWaveEntries; ++p) {
    ColumnWave[p] = TrigOfQuotient(Trig::kSine, p, 16, path);
    RowWave[p] = TrigOfQuotient(Trig::kCosine, p, 10, path);
  }
}

// ColumnWave ends at 520; past it the working copy continues the column wave, sin(k / 16),
// evaluated and stored like the table itself.
void BuildWorkingCopies(NumericPath path) {
  for (int k = 0; k <= kLastColumnWork; ++k) {
    ColumnWaveWork[k] = k < kWaveEntries
                            ? ColumnWave[k]
                            : TrigOfQuotient(Trig::kSine, static_cast<std::uint16_t>(k), 16, path);
  }
  for (int k = 0; k <= kLastRowWork; ++k) RowWaveWork[k] = RowWave[k];
}
#endif

// Where the double tables exist, the fixed-point ones are their exact copies; elsewhere they are
// evaluated and stored like them.
void BuildFixedWaves([[maybe_unused]] NumericPath path) {
  for (std::uint16_t k = 0; k <= kLastColumnWork; ++k) {
#if ZORVA_FIXED_POINT_ONLY
    ColumnWaveFixed[k] = FixedTrigOfQuotient(Trig::kSine, k, 16, path);
#else
    ColumnWaveFixed[k] = FixedFromReal6(ColumnWaveWork[k]);
#endif
  }
  for (std::uint16_t k = 0; k <= kLastRowWork; ++k) {
#if ZORVA_FIXED_POINT_ONLY
    RowWaveFixed[k] = FixedTrigOfQuotient(Trig::kCosine, k, 10, path);
#else
    RowWaveFixed[k] = FixedFromReal6(RowWaveWork[k]);
#endif
  }
}

// A flag is 1 where the two waves' sum rounds to a negative integer: that is where the sum lies
// below −0.5, since −0.5 itself rounds to the even 0. The comparison decides it without rounding.
void BuildMask() {
  for (int q = 0; q < kFieldColumns; ++q) {
    for (int r = 0; r < kFieldRows; ++r) {
      RippleMask[q][r] = ColumnWaveFixed[q + 10] + RowWaveFixed[r] < -kFixedOne / 2 ? 1 : 0;
    }
  }
}

}  // namespace

void BuildTables() {
  BuildTablesOn(CurrentNumericPath());
}

void BuildTablesOn(NumericPath path) {
#if !ZORVA_FIXED_POINT_ONLY
  BuildWaves(path);
  BuildWorkingCopies(path);
#endif
  BuildFixedWaves(path);
  BuildMask();
}
