// zorva-term-cells FRAME.raw COLUMNS ROWS COLOURS SYMBOLS: the cells that zorva-term draws for a
// frame that zorva-capture wrote (.raw: its 64,000 indices, then its 256 DAC entries), one line
// a row, each cell as SYMBOL:FOREGROUND:BACKGROUND in hexadecimal (the colours as 0xRRGGBB in
// true colour, else palette indices). The terminal test compares a terminal's screen with it.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "hosts/term/cell_canvas.h"
#include "hosts/term/display_settings.h"
#include "picture/frame_pixels.h"
#include "platform/emulated/machine.h"
#include "platform/vga.h"

int main(int argc, char** argv) {
  pc::term::DisplaySettings settings = {};
  if (argc != 6 || !pc::term::ParseColours(argv[4], &settings.colours) ||
      !pc::term::ParseSymbols(argv[5], &settings.symbols)) {
    std::fprintf(stderr, "usage: zorva-term-cells FRAME.raw COLUMNS ROWS COLOURS SYMBOLS\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  std::vector<std::uint8_t> indices(kScreenPixels);
  std::uint8_t dac_bytes[256 * 3];
  const bool read = file != nullptr &&
                    std::fread(indices.data(), 1, indices.size(), file) == indices.size() &&
                    std::fread(dac_bytes, 1, sizeof dac_bytes, file) == sizeof dac_bytes;
  if (file != nullptr) std::fclose(file);
  if (!read) {
    std::fprintf(stderr, "zorva-term-cells: cannot read a frame from %s\n", argv[1]);
    return 1;
  }
  pc::emulated::Rgb dac[256];
  for (int i = 0; i < 256; ++i)
    dac[i] = {dac_bytes[3 * i], dac_bytes[3 * i + 1], dac_bytes[3 * i + 2]};
  std::uint32_t colours[256];
  std::vector<std::uint32_t> pixels(kScreenPixels);
  DacColours(dac, colours);
  FramePixels(indices.data(), colours, pixels.data());

  const int columns = std::atoi(argv[2]), rows = std::atoi(argv[3]);
  pc::term::CellCanvas canvas(settings);
  if (!canvas.Resize(columns, rows)) {
    std::fprintf(stderr, "zorva-term-cells: no canvas of %s x %s cells\n", argv[2], argv[3]);
    return 1;
  }
  std::vector<pc::term::Cell> cells(static_cast<std::size_t>(columns) * rows);
  canvas.Draw(pixels.data(), cells.data());
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const pc::term::Cell& cell = cells[y * columns + x];
      std::printf("%s%X:%X:%X", x > 0 ? " " : "", cell.symbol, cell.foreground, cell.background);
    }
    std::printf("\n");
  }
  return 0;
}
