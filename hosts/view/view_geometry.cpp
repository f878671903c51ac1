/*
 * Works out sizes and places for the picture in integer pixels, without keeping any state. A host
 * can pass its output size to PictureArea and the resulting area to PrescaleFactors, which gives
 * the repeat counts that come before the smooth step.
 */
#include "hosts/view/view_geometry.h"

#include <algorithm>
#include <cstring>

#include "platform/vga.h"

namespace pc::view {

namespace {

// The largest size within bounds that is exactly 4:3: k × (4, 3) for a whole k.
Size FourByThreeWithin(Size bounds) {
  const int k = std::min(bounds.width / 4, bounds.height / 3);
  return {4 * k, 3 * k};
}

}  // namespace

Size InitialWindowSize(Size desktop) {
  const Size two_thirds = FourByThreeWithin({desktop.width * 2 / 3, desktop.height * 2 / 3});
  const bool comfortable_fits =
      desktop.width >= kComfortableWidth && desktop.height >= kComfortableHeight;
  // A 1920×1040 desktop gives 1280×693, cut to 924×693 (k = 231); that is narrower than 960 and
  // the desktop has room, so 960×720 is returned.
  if (two_thirds.width < kComfortableWidth && comfortable_fits) {
    return {kComfortableWidth, kComfortableHeight};
  }
  return two_thirds;
}

bool ParseScaling(const char* text, Scaling* scaling) {
  if (std::strcmp(text, "sharp") == 0) {
    *scaling = Scaling::kSharp;
  } else if (std::strcmp(text, "whole") == 0) {
    *scaling = Scaling::kWhole;
  } else {
    return false;
  }
  return true;
}

Area PictureArea(Size output, Scaling scaling) {
  if (output.width <= 0 || output.height <= 0) return {0, 0, 0, 0};
  Size picture;
  // This is 0 when the output is smaller than 320×200 either way, and kWhole then falls through to
  // the 4:3 branches.
  const int whole = std::min(output.width / kScreenWidth, output.height / kScreenHeight);
  if (scaling == Scaling::kWhole && whole >= 1) {
    picture = {whole * kScreenWidth, whole * kScreenHeight};
  } else if (output.width * 3 <= output.height * 4) {
    // Rounded to the nearest pixel along the shorter side, so that odd sizes stay centred.
    picture = {output.width, (output.width * 3 + 2) / 4};
  } else {
    picture = {(output.height * 4 + 1) / 3, output.height};
  }
  return {(output.width - picture.width) / 2, (output.height - picture.height) / 2, picture.width,
          picture.height};
}

Size PrescaleFactors(Area area) {
  // Never 0, because AxisTaps divides by the factor.
  return {std::max(1, area.width / kScreenWidth), std::max(1, area.height / kScreenHeight)};
}

}  // namespace pc::view
