#include "core/emboss_memo.h"

#include <cstring>

#include "core/emboss.h"

namespace {

// Rows 69..100 are 32 bytes of a column: the emboss reaches up to row 74, and the rows above it
// hold band colours before and after it.
constexpr int kFirstKeptRow = kTerrainRows - 31;
constexpr int kKeptRows = kTerrainRows - kFirstKeptRow + 1;
constexpr int kKeptColumns = kLastBannerColumn - kFirstBannerColumn + 1;
// The band indices of those rows and columns lie in 17..79.
constexpr int kFirstBandKey = 16;
constexpr int kBandKeyBytes = 64;

struct Remembered {
  bool held;
  std::uint8_t band[kBandKeyBytes];
  BannerColumns banner;
  std::uint8_t cells[kKeptColumns][kKeptRows];
};

// One slot for each of the phase's 100 values, about 140 KB. Each slot holds what it was made
// from, so that a phase past them, sharing a slot, would only be embossed again.
constexpr int kSlots = 100;
Remembered g_slots[kSlots];

}  // namespace

bool RecallEmboss(int slot, const std::uint8_t* band, const BannerColumns& banner,
                  std::uint8_t (*field)[kFieldRows]) {
  const Remembered& kept = g_slots[slot % kSlots];
  if (!kept.held || std::memcmp(kept.band, band + kFirstBandKey, kBandKeyBytes) != 0 ||
      std::memcmp(&kept.banner, &banner, sizeof banner) != 0) {
    return false;
  }
  for (int c = 0; c < kKeptColumns; ++c)
    std::memcpy(&field[kFirstBannerColumn + c][kFirstKeptRow], kept.cells[c], kKeptRows);
  return true;
}

void RememberEmboss(int slot, const std::uint8_t* band, const BannerColumns& banner,
                    const std::uint8_t (*field)[kFieldRows]) {
  Remembered& kept = g_slots[slot % kSlots];
  kept.held = true;
  std::memcpy(kept.band, band + kFirstBandKey, kBandKeyBytes);
  kept.banner = banner;
  for (int c = 0; c < kKeptColumns; ++c)
    std::memcpy(kept.cells[c], &field[kFirstBannerColumn + c][kFirstKeptRow], kKeptRows);
}
