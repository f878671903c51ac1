#include "hosts/windows/window_picture.h"

#include <algorithm>

#include "platform/vga.h"

namespace pc::windows {

void WindowPicture::Prescale(const std::uint32_t* pixels, view::Size factors) {
  const view::Size size = {kScreenWidth * factors.width, kScreenHeight * factors.height};
  if (size.width != prescaled_size_.width || size.height != prescaled_size_.height) {
    prescaled_.assign(static_cast<std::size_t>(size.width) * size.height, 0);
    prescaled_size_ = size;
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    std::uint32_t* row =
        prescaled_.data() + static_cast<std::size_t>(y) * factors.height * size.width;
    const std::uint32_t* source = pixels + y * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) {
      std::fill_n(row + x * factors.width, factors.width, source[x]);
    }
    for (int copy = 1; copy < factors.height; ++copy) {
      std::copy_n(row, size.width, row + copy * size.width);
    }
  }
}

void WindowPicture::Paint(HDC dc, view::Size client, const std::uint32_t* pixels,
                          view::Scaling scaling) {
  const view::Area area =
      pixels == nullptr ? view::Area{0, 0, 0, 0} : view::PictureArea(client, scaling);
  // Black around the picture, in four bands, so that the picture itself is drawn only once.
  const RECT around[] = {{0, 0, client.width, area.y},
                         {0, area.y + area.height, client.width, client.height},
                         {0, area.y, area.x, area.y + area.height},
                         {area.x + area.width, area.y, client.width, area.y + area.height}};
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (const RECT& band : around) FillRect(dc, &band, black);
  if (area.width <= 0 || area.height <= 0) return;

  Prescale(pixels, view::PrescaleFactors(area));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = prescaled_size_.width;
  info.bmiHeader.biHeight = -prescaled_size_.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const bool whole = area.width == prescaled_size_.width && area.height == prescaled_size_.height;
  SetStretchBltMode(dc, whole ? COLORONCOLOR : HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, area.x, area.y, area.width, area.height, 0, 0, prescaled_size_.width,
                prescaled_size_.height, prescaled_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace pc::windows
