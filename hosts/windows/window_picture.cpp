/*
 * Paints the client area in one pass: black bands first, then the frame, scaled in memory and
 * copied to the device without stretching. The scaler and its buffer are kept between calls, so
 * repaints at an unchanged size allocate no new buffer here.
 */
#include "hosts/windows/window_picture.h"

#include <algorithm>

namespace pc::windows {

void WindowPicture::Paint(HDC dc, view::Size client, const std::uint32_t* pixels,
                          view::Scaling scaling) {
  // With no pixels the area is empty at the origin, so the second band becomes {0, 0,
  // client.width, client.height} and blackens everything.
  view::Area area = pixels == nullptr ? view::Area{0, 0, 0, 0} : view::PictureArea(client, scaling);
  area.width = std::min(area.width, view::kMaxScaledSide);
  area.height = std::min(area.height, view::kMaxScaledSide);
  // Black around the picture, in four bands, so that the picture itself is drawn only once.
  const RECT around[] = {{0, 0, client.width, area.y},
                         {0, area.y + area.height, client.width, client.height},
                         {0, area.y, area.x, area.y + area.height},
                         {area.x + area.width, area.y, client.width, area.y + area.height}};
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (const RECT& band : around) FillRect(dc, &band, black);
  if (area.width <= 0 || area.height <= 0) return;

  const std::size_t size = static_cast<std::size_t>(area.width) * area.height;
  if (scaled_.size() != size) scaled_.assign(size, 0);
  scaler_.Resize(area.width, area.height);
  // Rows are area.width pixels apart with no padding, which is the layout a 32-bit DIB of that
  // width has.
  scaler_.Scale(pixels, scaled_.data(), area.width);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = area.width;
  info.bmiHeader.biHeight = -area.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, area.x, area.y, area.width, area.height, 0, 0, 0, area.height,
                    scaled_.data(), &info, DIB_RGB_COLORS);
}

}  // namespace pc::windows
