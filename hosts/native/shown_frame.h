#pragma once
// The frame a native window shows, taken from the emulated PC at each upload: true-colour pixels
// to draw, and the palette indices and DAC entries they came from, for a screenshot or the icon.
#include <cstdint>

#include "platform/emulated/machine.h"
#include "platform/vga.h"

namespace pc::native {

struct ShownFrame {
  // Takes the emulated PC's frame where it is in mode 13h; otherwise notes only that it is not.
  void Take();

  bool graphics = false;  // the last upload was a mode-13h frame, not the text screen
  std::uint8_t indices[kScreenPixels] = {};
  emulated::Rgb dac[256] = {};
  std::uint32_t colours[256] = {};
  std::uint32_t pixels[kScreenPixels] = {};
};

}  // namespace pc::native
