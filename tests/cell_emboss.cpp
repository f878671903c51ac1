#include "tests/cell_emboss.h"

#include <cstdint>

#include "core/banner.h"
#include "core/compose.h"
#include "core/emboss.h"

// The cells an emboss changes may already have been changed by earlier cells of the column in
// this frame; it acts on the current contents.
void Emboss(int h, int j) {
  if (h < kFirstBannerColumn || h > kLastBannerColumn || j < kFirstBannerRow) return;
  if (BannerBits[h / 8][8 - h % 8][(j - kFirstBannerRow) / 2] != 1) return;
  std::uint8_t* column = ColourField[h];
  EmbossTarget(column, j - Lift(column[j]));
}
