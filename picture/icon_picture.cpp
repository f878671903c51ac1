#include "picture/icon_picture.h"

#include <algorithm>
#include <cmath>

#include "platform/vga.h"

namespace {

struct Share {
  int source;     // a source pixel, counted from the crop's edge
  double weight;  // the part of the icon pixel that it covers
};

// For each of size icon pixels along a line of count source pixels, the source pixels it covers
// and how much of it each one covers.
std::vector<std::vector<Share>> Shares(int count, int size) {
  std::vector<std::vector<Share>> shares(static_cast<std::size_t>(size));
  const double span = static_cast<double>(count) / size;
  for (int i = 0; i < size; ++i) {
    const double begin = i * span, end = (i + 1) * span;
    for (int k = static_cast<int>(begin); k < count && k < end; ++k) {
      const double covered = std::min<double>(end, k + 1) - std::max<double>(begin, k);
      if (covered > 0) shares[static_cast<std::size_t>(i)].push_back({k, covered / span});
    }
  }
  return shares;
}

}  // namespace

std::vector<std::uint8_t> DrawIcon(const std::uint8_t* pixels, const std::uint8_t* colour_map,
                                   const IconCrop& crop, int size) {
  const auto across = Shares(crop.columns, size), down = Shares(crop.rows, size);
  std::vector<std::uint8_t> icon(static_cast<std::size_t>(size) * size * 3);
  std::uint8_t* out = icon.data();
  for (const std::vector<Share>& row_shares : down) {
    for (const std::vector<Share>& column_shares : across) {
      double sum[3] = {};
      for (const Share& row : row_shares) {
        const std::uint8_t* line = pixels + (crop.top + row.source) * kScreenWidth + crop.left;
        for (const Share& column : column_shares) {
          const std::uint8_t* colour = colour_map + 3 * line[column.source];
          for (int c = 0; c < 3; ++c) sum[c] += row.weight * column.weight * colour[c];
        }
      }
      for (int c = 0; c < 3; ++c) {
        *out++ = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
      }
    }
  }
  return icon;
}
