#include "core/wave_tables.h"

Real6 ColumnWave[kWaveEntries];
Real6 RowWave[kWaveEntries];
std::uint8_t RippleMask[kMaskColumns][kMaskRows];
Real6 ColumnWaveWork[kWorkEntries];
Real6 RowWaveWork[kWorkEntries];

namespace {

// The frame loop reads the working copies at h + 2·s and j + s for every s up to 252, beyond the
// largest scroll, 245: columns up to 106 + 2·252 = 610 and rows up to 100 + 252 = 352.
constexpr int kLastColumnWork = kMaskColumns - 1 + 2 * 252;
constexpr int kLastRowWork = kMaskRows - 1 + 252;

void BuildWaves(NumericPath path) {
  for (std::uint16_t p = 0; p < kWaveEntries; ++p) {
    ColumnWave[p] = TrigOfQuotient(Trig::kSine, p, 16, path);
    RowWave[p] = TrigOfQuotient(Trig::kCosine, p, 10, path);
  }
}

// A flag is 1 where the two waves' sum rounds to a negative integer: that is where the sum lies
// below −0.5, since −0.5 itself rounds to the even 0. The comparison decides it without rounding.
void BuildMask() {
  for (int q = 0; q < kMaskColumns; ++q) {
    for (int r = 0; r < kMaskRows; ++r) {
      RippleMask[q][r] = ColumnWave[q + 10] + RowWave[r] < -0.5 ? 1 : 0;
    }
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

}  // namespace

void BuildTables() {
  BuildTablesOn(CurrentNumericPath());
}

void BuildTablesOn(NumericPath path) {
  BuildWaves(path);
  BuildMask();
  BuildWorkingCopies(path);
}
