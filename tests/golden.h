#pragma once
// Reference data computed independently of this code base: the wave tables, the ripple mask and
// whole frames composed with an empty banner.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace golden {

// Whether the reference data is present next to the checkout.
bool Available();
std::string Directory();

struct WaveRow {
  double column_wave;  // ColumnWave[p]
  double row_wave;     // RowWave[p]
};
std::vector<WaveRow> WaveTables();                       // p = 0..520
std::vector<std::string> RippleMask();                   // one string of '0'/'1' per q = 0..106
std::vector<std::uint8_t> Frame(int scroll, int phase);  // 64,000 bytes

// The (scroll, phase) pairs of the reference frames.
inline constexpr std::array<std::array<int, 2>, 5> kFrames = {
    {{0, 0}, {17, 83}, {128, 50}, {208, 1}, {245, 99}}};

}  // namespace golden

// Skips the calling test, with a message, where the reference data is missing.
#define REQUIRE_GOLDEN()                                                                      \
  do {                                                                                        \
    if (!golden::Available()) GTEST_SKIP() << "no reference data at " << golden::Directory(); \
  } while (0)
