#pragma once
// The drawing unit under arbitrary arguments, shared by its fuzz target and the regression tests.
// A byte string is read as a list of drawing operations and run on two Surfaces of the emulated
// memory, beside a plain model of what each operation must leave there. Every byte of the memory
// outside the two Surfaces is a guard byte.
//
// RowOffsets is guarded by the sanitizers rather than here: its declared bound lets the
// undefined-behaviour sanitizer's array-bounds check stop any read at an index outside 0..199,
// and AddressSanitizer stops any read past either end of the array.
//
// Encoding: each operation is a selector byte, then its arguments; numbers are 16-bit, low byte
// first, and colours one byte. selector % 5 picks the operation and selector / 5 % 2 its Surface:
//   0 PutPixel x y colour      1 HLine x1 x2 y colour      2 Line x1 y1 x2 y2 colour
//   3 ClearSurface colour      4 CopySurface, from the picked Surface onto the other one
// The list ends with the data, at the first operation whose arguments run past it, or after
// kMaxOperations.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/draw.h"

namespace draw_fuzz {

inline constexpr int kMaxOperations = 64;
// Far enough apart that no 16-bit offset from one reaches the other.
inline constexpr Surface kSurfaces[2] = {0x2000, 0x6000};

using Pixels = std::array<std::uint8_t, kSurfaceBytes>;

// The primitives as they are defined, one pixel at a time in exact arithmetic, leaving out every
// pixel outside the Surface.
void ModelPutPixel(int x, int y, std::uint8_t colour, Pixels& pixels);
void ModelHLine(int x1, int x2, int y, std::uint8_t colour, Pixels& pixels);
void ModelLine(int x1, int y1, int x2, int y2, std::uint8_t colour, Pixels& pixels);

class DrawingHarness {
 public:
  // Fills the whole emulated memory with a pattern that depends on each byte's address, so that
  // a stray write shows even where it stores a value a byte might hold, and starts the drawing
  // unit.
  DrawingHarness();

  // Runs the operations that data encodes. Returns "" when both Surfaces equal their models after
  // every operation and no guard byte changed; otherwise one line naming what went wrong.
  std::string Check(const std::uint8_t* data, std::size_t size);

 private:
  std::string Fault(const std::string& what);

  std::vector<std::uint8_t> pattern_;  // the whole memory as laid out
  std::vector<Pixels> models_;         // one a Surface
};

}  // namespace draw_fuzz
