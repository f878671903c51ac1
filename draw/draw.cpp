#include "draw/draw.h"

#include <cstdint>

#include "platform/pc.h"
#include "runtime/run_error.h"

Surface BackBuffer;
FarPointer BackBufferBlock;
std::uint16_t RowOffsets[kSurfaceHeight];

namespace {

// Where the run-time errors of the buffer's heap requests are reported: the drawing unit's code
// segment, counted from the start of the program's image, and the request within it.
constexpr FarPointer kAllocBackBufferSite = {0x0001, 0x0034};
constexpr FarPointer kFreeBackBufferSite = {0x0001, 0x0062};

constexpr std::uint16_t kWordsPerSurface = kSurfaceBytes / 2;

std::uint16_t DoubledColour(std::uint8_t colour) {
  return static_cast<std::uint16_t>(colour * 0x0101);
}

// The sign of a difference by three separate tests against 0, in this order.
std::int16_t Sign(std::int32_t value) {
  if (value > 0) return 1;
  if (value < 0) return -1;
  return 0;
}

// One unsigned comparison a coordinate: negative values come out as large ones.
bool ColumnInside(std::int32_t x) {
  return static_cast<std::uint32_t>(x) < kSurfaceWidth;
}

bool RowInside(std::int32_t y) {
  return static_cast<std::uint32_t>(y) < kSurfaceHeight;
}

void PutPixelInside(std::int32_t x, std::int32_t y, std::uint8_t colour, Surface surface) {
  FarPoke(surface, static_cast<std::uint16_t>(RowOffsets[y] + x), colour);
}

// A run of counts first..last, empty when first > last.
struct StepRange {
  std::int64_t first, last;
};
constexpr StepRange kNoSteps = {1, 0};

// Where a line starts on one axis, which way it goes there (-1, 0 or 1) and the Surface's extent.
struct Axis {
  std::int32_t start;
  std::int16_t direction;
  std::int32_t limit;
};

// The counts c for which start + direction × c lies in 0..limit - 1.
StepRange CountsInside(const Axis& axis) {
  if (axis.direction > 0) return {-axis.start, axis.limit - 1 - axis.start};
  if (axis.direction < 0) return {axis.start - (axis.limit - 1), axis.start};
  if (axis.start >= 0 && axis.start < axis.limit) return {0, INT32_MAX};
  return kNoSteps;
}

// The steps of a line whose pixels lie inside the Surface. Along the major axis every step moves
// by one; across it, after s steps, the line has moved (start_acc + s × minor) div major times.
// Both coordinates move one way only, so those steps are one run, found here once rather than by
// a test at every pixel.
StepRange InsideSteps(const Axis& major_axis, const Axis& minor_axis, std::int32_t major,
                      std::int32_t minor, std::int32_t start_acc) {
  const StepRange along = CountsInside(major_axis);
  const StepRange across = CountsInside(minor_axis);
  std::int64_t first = along.first > 0 ? along.first : 0;
  std::int64_t last = along.last < major ? along.last : major;
  if (across.first > across.last || across.last < 0) return kNoSteps;
  if (minor > 0) {
    if (across.first > 0) {
      // The first step after which the line has moved across.first times.
      const std::int64_t needed = across.first * major - start_acc;
      const std::int64_t step = (needed + minor - 1) / minor;
      if (step > first) first = step;
    }
    if (across.last < minor) {
      // The last step before the line moves for the (across.last + 1)-th time.
      const std::int64_t step = ((across.last + 1) * major - start_acc - 1) / minor;
      if (step < last) last = step;
    }
  }
  return first <= last ? StepRange{first, last} : kNoSteps;
}

// A line whose ends share a column: the pixels of its rows inside the Surface, all of one colour,
// so their order does not matter. Stepping the general way would test and step its accumulator
// at every pixel.
void ColumnLine(std::int32_t x, std::int32_t y1, std::int32_t y2, std::uint8_t colour,
                Surface surface) {
  if (!ColumnInside(x)) return;
  const std::int32_t top = y1 < y2 ? y1 : y2;
  const std::int32_t bottom = y1 < y2 ? y2 : y1;
  const std::int32_t first = top < 0 ? 0 : top;
  const std::int32_t last = bottom >= kSurfaceHeight ? kSurfaceHeight - 1 : bottom;
  if (first > last) return;
  auto offset = static_cast<std::uint16_t>(RowOffsets[first] + x);
  for (std::int32_t y = first; y <= last; ++y, offset += kSurfaceWidth)
    FarPoke(surface, offset, colour);
}

}  // namespace

void StartDrawingUnit() {
  for (std::uint16_t y = 0; y < kSurfaceHeight; ++y) {
    RowOffsets[y] = static_cast<std::uint16_t>(kSurfaceWidth * y);
  }
}

void SetGraphicsMode() {
  pc::SetVideoMode(pc::kGraphicsMode13h);
}

void SetTextMode() {
  pc::SetVideoMode(pc::kTextMode3);
}

void AllocBackBuffer() {
  if (!pc::AllocateMemory(kSurfaceBytes, &BackBufferBlock)) {
    RunError(kHeapOverflowError, kAllocBackBufferSite);
  }
  BackBuffer = BackBufferBlock.segment;
}

void FreeBackBuffer() {
  if (!pc::FreeMemory(BackBufferBlock, kSurfaceBytes)) {
    RunError(kInvalidPointerError, kFreeBackBufferSite);
  }
}

void ClearSurface(Surface surface, std::uint8_t colour) {
  FarFillWords(surface, 0, DoubledColour(colour), kWordsPerSurface);
}

void CopySurface(Surface source, Surface destination) {
  FarMoveWords(source, destination, kWordsPerSurface);
}

void HLine(std::int16_t x1, std::int16_t x2, std::int16_t y, std::uint8_t colour, Surface surface) {
  if (!RowInside(y)) return;
  // Clipped to the row in int arithmetic, so that no difference of extreme ends wraps.
  const int first = x1 < 0 ? 0 : x1;
  const int end = x2 > kSurfaceWidth ? kSurfaceWidth : x2;
  const int count = end - first;
  if (count <= 0) return;
  auto start = static_cast<std::uint16_t>((y << 8) + (y << 6) + first);
  if (count % 2 != 0) {
    FarPoke(surface, start, colour);
    ++start;
  }
  FarFillWords(surface, start, DoubledColour(colour), static_cast<std::uint16_t>(count / 2));
}

void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour,
          Surface surface) {
  // The differences are exact: between points of the Surface they equal their 16-bit values, and
  // between far ends they cannot wrap into a line running the other way.
  const std::int32_t dx = x2 - x1;
  const std::int32_t dy = y2 - y1;
  if (dx == 0) {
    ColumnLine(x1, y1, y2, colour, surface);
    return;
  }
  const std::int16_t diagonal_x = Sign(dx);
  const std::int16_t diagonal_y = Sign(dy);
  std::int16_t straight_x = Sign(dx);
  std::int16_t straight_y = 0;
  std::int32_t major = dx < 0 ? -dx : dx;
  std::int32_t minor = dy < 0 ? -dy : dy;
  // A tie goes y-major.
  if (!(major > minor)) {
    straight_x = 0;
    straight_y = Sign(dy);
    major = minor;
    minor = dx < 0 ? -dx : dx;
  }
  const std::int32_t start_acc = major >> 1;
  const bool x_major = straight_x != 0;
  const Axis x_axis = {x1, diagonal_x, kSurfaceWidth};
  const Axis y_axis = {y1, diagonal_y, kSurfaceHeight};
  const StepRange steps = x_major ? InsideSteps(x_axis, y_axis, major, minor, start_acc)
                                  : InsideSteps(y_axis, x_axis, major, minor, start_acc);
  if (steps.first > steps.last) return;

  // The state at the first step inside, as the stepping below would have reached it.
  const std::int64_t reached = start_acc + steps.first * minor;
  const std::int64_t across_moves = major == 0 ? 0 : reached / major;
  auto acc = static_cast<std::int32_t>(major == 0 ? start_acc : reached % major);
  auto x = static_cast<std::int32_t>(x1 + diagonal_x * (x_major ? steps.first : across_moves));
  auto y = static_cast<std::int32_t>(y1 + diagonal_y * (x_major ? across_moves : steps.first));
  for (auto step = steps.first; step <= steps.last; ++step) {
    PutPixelInside(x, y, colour, surface);
    acc += minor;
    if (acc >= major) {
      acc -= major;
      x += diagonal_x;
      y += diagonal_y;
    } else {
      x += straight_x;
      y += straight_y;
    }
  }
}

void PutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour, Surface surface) {
  if (!ColumnInside(x) || !RowInside(y)) return;
  PutPixelInside(x, y, colour, surface);
}
