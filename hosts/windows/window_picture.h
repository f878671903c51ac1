#pragma once
// The frame in zorva.exe's window, by the rule that every host follows (hosts/view/): the largest
// 4:3 area, centred, black around it, the frame enlarged first by whole numbers of pixels (each
// pixel a block) and then by GDI's smooth stretch for the small step that is left, so that
// whole-number sizes show no blur at all.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "hosts/view/view_geometry.h"

namespace pc::windows {

class WindowPicture {
 public:
  // Draws into a client area of this size: pixels (320×200 0xAARRGGBB colours), or black where
  // pixels is nullptr.
  void Paint(HDC dc, view::Size client, const std::uint32_t* pixels, view::Scaling scaling);

 private:
  // The frame enlarged by whole numbers into prescaled_, made again only when the size changes.
  void Prescale(const std::uint32_t* pixels, view::Size factors);

  std::vector<std::uint32_t> prescaled_;
  view::Size prescaled_size_ = {0, 0};
};

}  // namespace pc::windows
