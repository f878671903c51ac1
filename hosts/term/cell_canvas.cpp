#include "hosts/term/cell_canvas.h"

#include <chafa.h>

#include "hosts/term/chafa_frame.h"

namespace pc::term {

namespace {

ChafaCanvasMode CanvasMode(Colours colours) {
  switch (colours) {
    case Colours::kTrueColour:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case Colours::k256:
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case Colours::k16:
      break;
  }
  return CHAFA_CANVAS_MODE_INDEXED_16;
}

// The quadrants or the sextants, beside the space, the full block and the halves.
int FinerSymbolTags(Symbols symbols) {
  const int finer =
      symbols == Symbols::kSextants ? CHAFA_SYMBOL_TAG_SEXTANT : CHAFA_SYMBOL_TAG_QUAD;
  return CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_HALF | finer;
}

// How hard chafa looks for each cell's best symbol, from 0 to 1. With few symbols the whole
// search is the quickest: it spares chafa's narrowing-down first (measured: 2.3 against 4.5 ms
// a frame of 64 × 24 cells of halves, spaces and full blocks).
constexpr float kWorkFactor = 1.0f;

}  // namespace

CellCanvas::CellCanvas(DisplaySettings settings) : settings_(settings) {
  // A picture this small is drawn faster in the program's own thread than handed to chafa's
  // worker threads, and the demo keeps to one core.
  chafa_set_n_threads(1);
  symbols_ = chafa_symbol_map_new();
  if (settings.symbols == Symbols::kHalves) {
    // One symbol is enough for two pixels a cell: the lower half in the foreground, the upper
    // in the background. With nothing to choose, chafa only takes the colours: 1.1 ms a frame
    // of 64 × 24 cells, against 6 with the quadrants' set.
    chafa_symbol_map_add_by_range(symbols_, kLowerHalf, kLowerHalf);
  } else {
    chafa_symbol_map_add_by_tags(symbols_,
                                 static_cast<ChafaSymbolTags>(FinerSymbolTags(settings.symbols)));
  }
  config_ = chafa_canvas_config_new();
  chafa_canvas_config_set_canvas_mode(config_, CanvasMode(settings.colours));
  chafa_canvas_config_set_pixel_mode(config_, CHAFA_PIXEL_MODE_SYMBOLS);
  chafa_canvas_config_set_symbol_map(config_, symbols_);
  // The same frame always gives the same cells, so that unchanged parts send nothing: no
  // dithering; and the colours are the frame's own, without chafa's contrast boost.
  chafa_canvas_config_set_dither_mode(config_, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config_, FALSE);
  chafa_canvas_config_set_work_factor(config_, kWorkFactor);
}

CellCanvas::~CellCanvas() {
  if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
  chafa_canvas_config_unref(config_);
  chafa_symbol_map_unref(symbols_);
}

bool CellCanvas::Resize(int columns, int rows) {
  if (canvas_ != nullptr && columns == columns_ && rows == rows_) return true;
  if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
  canvas_ = nullptr;
  columns_ = rows_ = 0;
  if (columns <= 0 || rows <= 0) return false;
  chafa_canvas_config_set_geometry(config_, columns, rows);
  canvas_ = chafa_canvas_new(config_);
  if (canvas_ == nullptr) return false;
  columns_ = columns;
  rows_ = rows;
  return true;
}

void CellCanvas::Draw(const std::uint32_t* pixels, Cell* cells) {
  if (canvas_ == nullptr) return;
  DrawFrameOn(canvas_, pixels);
  const bool indexed = settings_.colours != Colours::kTrueColour;
  for (int y = 0; y < rows_; ++y) {
    for (int x = 0; x < columns_; ++x) {
      Cell& cell = cells[y * columns_ + x];
      cell.symbol = chafa_canvas_get_char_at(canvas_, x, y);
      gint foreground = 0, background = 0;
      if (indexed) {
        chafa_canvas_get_raw_colors_at(canvas_, x, y, &foreground, &background);
      } else {
        chafa_canvas_get_colors_at(canvas_, x, y, &foreground, &background);
      }
      // Anything else (chafa's transparent or default colours) does not come of opaque pixels.
      if (foreground < 0 || (indexed && foreground > 255)) foreground = 0;
      if (background < 0 || (indexed && background > 255)) background = 0;
      cell.foreground = foreground & 0xFFFFFF;
      cell.background = background & 0xFFFFFF;
      // A half block of one colour is a space of it: one byte, and one colour to send.
      if (cell.symbol == kLowerHalf && cell.foreground == cell.background) cell.symbol = kSpace;
      if (cell.symbol == kSpace) cell.foreground = cell.background;
      if (cell.symbol == kFullBlock) cell.background = cell.foreground;
    }
  }
}

}  // namespace pc::term
