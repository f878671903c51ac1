#include "draw/draw.h"

#include "core/real6.h"
#include "platform/pc.h"
#include "platform/runtime.h"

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

// The sign of a real by three separate tests against 0.0, in this order.
std::int16_t Sign(Real6 value) {
  if (value > 0.0) return 1;
  if (value < 0.0) return -1;
  return 0;
}

std::int16_t Abs16(std::int16_t value) {
  return static_cast<std::int16_t>(value < 0 ? -value : value);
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
  auto start = static_cast<std::uint16_t>((y << 8) + (y << 6) + x1);
  const int count = x2 - x1;
  if (count <= 0) return;
  if (count % 2 != 0) {
    FarPoke(surface, start, colour);
    ++start;
  }
  FarFillWords(surface, start, DoubledColour(colour), static_cast<std::uint16_t>(count / 2));
}

void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour,
          Surface surface) {
  const auto dx = static_cast<std::int16_t>(x2 - x1);
  const auto dy = static_cast<std::int16_t>(y2 - y1);
  const std::int16_t diagonal_x = Sign(dx);
  const std::int16_t diagonal_y = Sign(dy);
  std::int16_t straight_x = Sign(dx);
  std::int16_t straight_y = 0;
  std::int16_t major = Abs16(dx);
  std::int16_t minor = Abs16(dy);
  // A tie goes y-major.
  if (!(major > minor)) {
    straight_x = 0;
    straight_y = Sign(dy);
    major = Abs16(dy);
    minor = Abs16(dx);
  }
  auto acc = static_cast<std::int16_t>(major >> 1);
  std::int16_t x = x1;
  std::int16_t y = y1;
  for (int step = 0; step <= major; ++step) {
    PutPixel(x, y, colour, surface);
    acc = static_cast<std::int16_t>(acc + minor);
    if (acc >= major) {
      acc = static_cast<std::int16_t>(acc - major);
      x = static_cast<std::int16_t>(x + diagonal_x);
      y = static_cast<std::int16_t>(y + diagonal_y);
    } else {
      x = static_cast<std::int16_t>(x + straight_x);
      y = static_cast<std::int16_t>(y + straight_y);
    }
  }
}

void PutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour, Surface surface) {
  FarPoke(surface, static_cast<std::uint16_t>(RowOffsets[y] + x), colour);
}
