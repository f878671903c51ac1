#pragma once
// The frame as terminal cells, through chafa: each cell a symbol (a space, a block, a half or
// finer block) in a foreground and a background colour, chosen to show that part of the picture.
#include <cstdint>

#include "hosts/term/display_settings.h"

struct ChafaCanvas;
struct ChafaCanvasConfig;
struct ChafaSymbolMap;

namespace pc::term {

struct Cell {
  std::uint32_t symbol;  // a Unicode code point
  // 0xRRGGBB in true colour, else the palette index. A colour that the symbol does not show (the
  // foreground of a space, the background of a full block) is the other one, so that cells that
  // look the same compare equal.
  std::int32_t foreground, background;
  bool operator==(const Cell&) const = default;
};

inline constexpr std::uint32_t kSpace = 0x20;
inline constexpr std::uint32_t kFullBlock = 0x2588;
inline constexpr std::uint32_t kLowerHalf = 0x2584;

class CellCanvas {
 public:
  explicit CellCanvas(DisplaySettings settings);
  ~CellCanvas();
  CellCanvas(const CellCanvas&) = delete;
  CellCanvas& operator=(const CellCanvas&) = delete;

  // Makes the canvas columns × rows cells; false where chafa cannot.
  bool Resize(int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Draws the 320 × 200 frame of opaque 0xAARRGGBB pixels and writes its cells, row by row, into
  // cells (columns × rows of them).
  void Draw(const std::uint32_t* pixels, Cell* cells);

 private:
  DisplaySettings settings_;
  ChafaSymbolMap* symbols_ = nullptr;
  ChafaCanvasConfig* config_ = nullptr;
  ChafaCanvas* canvas_ = nullptr;
  int columns_ = 0, rows_ = 0;
};

}  // namespace pc::term
