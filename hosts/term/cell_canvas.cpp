#include "hosts/term/cell_canvas.h"

#include <chafa.h>

#include <bit>

#include "platform/vga.h"

namespace pc::term {

namespace {

// 0xAARRGGBB words as chafa reads their bytes.
constexpr ChafaPixelType kPixelType = std::endian::native == std::endian::little
                                          ? CHAFA_PIXEL_BGRA8_UNASSOCIATED
                                          : CHAFA_PIXEL_ARGB8_UNASSOCIATED;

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

int SymbolTags(Symbols symbols) {
  const int solid = CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID;
  switch (symbols) {
    case Symbols::kHalves:
      // Chafa's vertical halves are the upper and lower ones, stacked vertically.
      return solid | CHAFA_SYMBOL_TAG_VHALF;
    case Symbols::kQuadrants:
      return solid | CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD;
    case Symbols::kSextants:
      break;
  }
  return solid | CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SEXTANT;
}

// How hard chafa looks for each cell's best symbol, from 0 to 1. With two symbols a cell for
// halves there is little to choose from, and a frame of 70 a second must cost little.
constexpr float kWorkFactor = 0.1f;

}  // namespace

CellCanvas::CellCanvas(DisplaySettings settings) : settings_(settings) {
  // A picture this small is drawn faster in the program's own thread than handed to chafa's
  // worker threads, and the demo keeps to one core.
  chafa_set_n_threads(1);
  symbols_ = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols_,
                               static_cast<ChafaSymbolTags>(SymbolTags(settings.symbols)));
  config_ = chafa_canvas_config_new();
  chafa_canvas_config_set_canvas_mode(config_, CanvasMode(settings.colours));
  chafa_canvas_config_set_pixel_mode(config_, CHAFA_PIXEL_MODE_SYMBOLS);
  chafa_canvas_config_set_symbol_map(config_, symbols_);
  // The same frame always gives the same cells, so that unchanged parts send nothing: no
  // dithering; and the colours are the frame's own, without chafa's contrast boost.
  chafa_canvas_config_set_dither_mode(config_, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config_, FALSE);
  chafa_canvas_config_set_work_factor(config_, kWorkFactor);
  chafa_canvas_config_set_color_extractor(config_, CHAFA_COLOR_EXTRACTOR_MEDIAN);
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
  chafa_canvas_draw_all_pixels(canvas_, kPixelType, reinterpret_cast<const guint8*>(pixels),
                               kScreenWidth, kScreenHeight, kScreenWidth * 4);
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
      if (cell.symbol == kSpace) cell.foreground = cell.background;
      if (cell.symbol == kFullBlock) cell.background = cell.foreground;
    }
  }
}

}  // namespace pc::term
