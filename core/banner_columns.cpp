#include "core/banner_columns.h"

#include <cstring>

#include "core/banner.h"

namespace {

BannerColumns Gather() {
  BannerColumns columns = {};
  std::uint64_t* words = columns.rows;  // bit 8c + k: column 8c + k, until the shift below
  // Column 8c + k is bit b = 8 − k of character c's glyph rows. The flags of one column for pixels
  // 0..7 are eight bytes in a row; a byte's flag is whether it is 1, found for all eight at once.
  for (int c = kFirstBannerColumn / 8; c <= kLastBannerColumn / 8; ++c) {
    std::uint64_t set = 0;  // byte r, bit k: pixel r of column 8c + k
    for (int k = 0; k < 8; ++k) {
      const std::uint8_t* pixels = BannerBits[c][8 - k];
      std::uint64_t flags;
      std::memcpy(&flags, pixels, sizeof flags);
      const std::uint64_t differs = flags ^ 0x0101010101010101u;  // a byte 0 where the flag is 1
      const std::uint64_t nonzero =
          (((differs & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | differs) & 0x8080808080808080u;
      set |= ((nonzero ^ 0x8080808080808080u) >> 7) << k;
      words[kBannerPixelRows - 1] |= std::uint64_t{pixels[kBannerPixelRows - 1] == 1}
                                     << (8 * c + k);
    }
    for (int r = 0; r < kBannerPixelRows - 1; ++r) words[r] |= (set >> (8 * r) & 0xFF) << (8 * c);
  }
  for (std::uint64_t& word : columns.rows) {
    // Only columns 8..48 carry the banner.
    word = word >> kFirstBannerColumn &
           ((std::uint64_t{1} << (kLastBannerColumn - kFirstBannerColumn + 1)) - 1);
  }
  return columns;
}

// The BannerBits the words were last made from; all zero, as BannerBits starts, with no word set.
std::uint8_t g_gathered_from[sizeof BannerBits];
BannerColumns g_columns;

}  // namespace

const BannerColumns& CurrentBannerColumns() {
  if (std::memcmp(g_gathered_from, BannerBits, sizeof BannerBits) != 0) {
    std::memcpy(g_gathered_from, BannerBits, sizeof BannerBits);
    g_columns = Gather();
  }
  return g_columns;
}
