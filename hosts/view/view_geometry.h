#pragma once
// Where the 320×200 picture goes in a window or a page, the one rule of every host that scales it.
// A VGA monitor showed mode 13h at 4:3, each pixel 5:6, so the picture fills the largest 4:3 area
// that fits, centred, with black around it. It is scaled sharply: first by whole numbers of pixels
// in each direction (each pixel a block), then smoothly by the small remaining step, so
// whole-number scales show no blur at all. Plain C++ with no host headers, for every host.

namespace pc::view {

// The smallest first window: 3 × 320 pixels across, 3.6 × 200 down.
inline constexpr int kComfortableWidth = 960;
inline constexpr int kComfortableHeight = 720;

struct Size {
  int width, height;
};

struct Area {
  int x, y, width, height;
};

// The window's first size: 4:3 and about two thirds of the usable desktop, at least 960×720 where
// that fits on it.
Size InitialWindowSize(Size desktop);

// How the picture is scaled: sharply to the largest 4:3 area (each pixel repeated a whole number
// of times, then one smooth step for the rest), or by whole numbers only, each pixel the same
// whole number of screen pixels across and down, with black around.
enum class Scaling { kSharp, kWhole };

// Reads the scaling setting, ZORVA_SCALE: "sharp" or "whole". Returns false, leaving *scaling
// alone, for anything else.
bool ParseScaling(const char* text, Scaling* scaling);

// Where the picture goes in output, centred; empty for an empty output. Sharp: the largest 4:3
// area. Whole: the largest whole multiple of 320×200 that fits, or the sharp area where not even
// 1× does.
Area PictureArea(Size output, Scaling scaling = Scaling::kSharp);

// The whole-number pre-scale for an area: the largest multiples of 320×200 that fit in it, at
// least 1×1.
Size PrescaleFactors(Area area);

}  // namespace pc::view
