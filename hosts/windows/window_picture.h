#pragma once
// The frame in zorva.exe's window, by the rule that every host follows (hosts/view/): the largest
// 4:3 area, centred, black around it, scaled sharply on the processor (hosts/view/sharp_scale.h:
// each pixel repeated a whole number of times, one smooth step for the rest) into a picture of
// the area's size, which GDI then copies as it is. GDI's own smooth stretch (HALFTONE) is not
// used: Wine's misplaces the picture's edges by some pixels.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "hosts/view/sharp_scale.h"
#include "hosts/view/view_geometry.h"

namespace pc::windows {

class WindowPicture {
 public:
  // Draws into a client area of this size: pixels (320×200 0xAARRGGBB colours), or black where
  // pixels is nullptr.
  void Paint(HDC dc, view::Size client, const std::uint32_t* pixels, view::Scaling scaling);

 private:
  view::SharpScaler scaler_;
  std::vector<std::uint32_t> scaled_;  // the area's picture, made again only when its size changes
};

}  // namespace pc::windows
