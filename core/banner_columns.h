#pragma once
// Which cells of the terrain carry a banner pixel, as the emboss walks them: for each pixel row of
// the banner, a word with a bit for each of its columns. BannerBits is set once before the frames
// begin, so the words are made from it once and made again only when it has changed.
#include <cstdint>

#include "core/emboss.h"
#include "core/field_size.h"

// Pixel r covers rows 84 + 2r and 85 + 2r; the last one row 100 alone.
inline constexpr int kBannerPixelRows = (kTerrainRows - kFirstBannerRow) / 2 + 1;

// Bit k of word r: the cell of column 8 + k carries pixel r.
struct BannerColumns {
  std::uint64_t rows[kBannerPixelRows];
};

// The words for BannerBits as it is now.
const BannerColumns& CurrentBannerColumns();
