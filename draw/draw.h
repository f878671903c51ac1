#pragma once
// The drawing unit: the 320×200×256 display mode, the off-screen BackBuffer and the primitives
// that put palette indices into a Surface. Primitives take coordinates, then the colour, then the
// Surface. Whatever their coordinates, they write only pixels of that Surface: what falls outside
// 0 <= x <= 319, 0 <= y <= 199 is left out, and RowOffsets is read only at rows 0..199.
#include <cstdint>

#include "platform/far.h"
#include "platform/vga.h"

// A Surface is 200 rows of 320 one-byte palette indices, top row first, designated by the
// real-mode segment whose offset 0 holds its first byte.
using Surface = std::uint16_t;

inline constexpr int kSurfaceWidth = kScreenWidth;
inline constexpr int kSurfaceHeight = kScreenHeight;
inline constexpr std::uint16_t kSurfaceBytes = kSurfaceWidth * kSurfaceHeight;

// The display's frame buffer while mode 13h is set.
inline constexpr Surface Screen = 0xA000;

// The off-screen Surface, valid from AllocBackBuffer to FreeBackBuffer.
extern Surface BackBuffer;
// The heap block behind BackBuffer, kept to hand it back; its offset is 0.
extern FarPointer BackBufferBlock;
// RowOffsets[y] = 320 × y, filled by StartDrawingUnit.
extern std::uint16_t RowOffsets[kSurfaceHeight];

void StartDrawingUnit();

void SetGraphicsMode();
void SetTextMode();

void AllocBackBuffer();  // run-time error 203 when the heap cannot supply the buffer
void FreeBackBuffer();   // run-time error 204 without a buffer to free

void ClearSurface(Surface surface, std::uint8_t colour);
void CopySurface(Surface source, Surface destination);

// Pixels x1 up to x2 - 1 of row y; x2 <= x1 draws nothing.
void HLine(std::int16_t x1, std::int16_t x2, std::int16_t y, std::uint8_t colour, Surface surface);
// The line from (x1, y1) to (x2, y2), both ends included, by integer error accumulation. Ends
// may lie anywhere: the pixels drawn are those of the whole line, its differences taken without
// wrapping, that fall inside the Surface.
void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour,
          Surface surface);
void PutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour, Surface surface);
