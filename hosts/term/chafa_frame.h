#pragma once
// The frame as chafa takes it for the images of pixels: 0xAARRGGBB words, a row of the screen's
// width after another.
#include <chafa.h>

#include <bit>
#include <cstdint>

#include "platform/vga.h"

namespace pc::term {

// 0xAARRGGBB words as chafa reads their bytes.
inline constexpr ChafaPixelType kFramePixelType = std::endian::native == std::endian::little
                                                      ? CHAFA_PIXEL_BGRA8_UNASSOCIATED
                                                      : CHAFA_PIXEL_ARGB8_UNASSOCIATED;

// Draws the frame's kScreenPixels words on the whole of canvas.
inline void DrawFrameOn(ChafaCanvas* canvas, const std::uint32_t* pixels) {
  chafa_canvas_draw_all_pixels(canvas, kFramePixelType, reinterpret_cast<const guint8*>(pixels),
                               kScreenWidth, kScreenHeight, kScreenWidth * 4);
}

}  // namespace pc::term
