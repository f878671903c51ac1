// zorva-term-bench: what zorva-term's drawing costs a frame, in each of its modes at 80 × 24 and
// 200 × 60 cells: the drawing (the program's own cells, chafa's images) and the bytes written,
// on the demo's own frames one after another (so that the cells compare with the frame before,
// as in a run). Each benchmark reports its time a frame and the bytes a frame; the cell
// benchmarks also the share of the picture's cells that differ from the frame before's, which is
// what keeping the last frame's cells could spare.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <vector>

#include "hosts/headless/headless_pc.h"
#include "hosts/term/cell_canvas.h"
#include "hosts/term/cell_writer.h"
#include "hosts/term/display_settings.h"
#include "hosts/term/picture_cells.h"
#include "hosts/term/pixel_canvas.h"
#include "picture/frame_pixels.h"
#include "platform/emulated/machine.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace {

using pc::term::Colours;
using pc::term::Pixels;
using pc::term::Symbols;

// Consecutive frames of the demo from its start, as the terminal takes them.
constexpr int kFrames = 140;
// The cell size in pixels taken for the images: a common font's.
constexpr int kCellWidth = 8, kCellHeight = 16;

// The frames one after another in one block, as the terminal's one frame buffer is: many blocks
// of their own would change how the C library places chafa's buffers, and so the time.
const std::vector<std::uint32_t>& DemoFrames() {
  static const std::vector<std::uint32_t> frames = [] {
    std::vector<std::uint32_t> taken(static_cast<std::size_t>(kFrames) * kScreenPixels);
    int count = 0;
    pc::headless::HeadlessPc pc;
    pc.at_poll = [&](std::uint32_t) {
      const pc::emulated::Machine& machine = pc::emulated::machine();
      std::uint32_t colours[256];
      DacColours(machine.dac, colours);
      FramePixels(pc::emulated::FrameBuffer(), colours,
                  taken.data() + static_cast<std::size_t>(count) * kScreenPixels);
      if (++count == kFrames) pc::emulated::KeyDown(kEscapeMakeCode, 27);
    };
    pc.RunDemo({});
    return taken;
  }();
  return frames;
}

const std::uint32_t* Frame(std::size_t frame) {
  return DemoFrames().data() + frame * kScreenPixels;
}

void ReportBytes(benchmark::State& state, std::uint64_t bytes, std::uint64_t frames) {
  state.counters["bytes_a_frame"] =
      benchmark::Counter(frames > 0 ? static_cast<double>(bytes) / frames : 0);
}

// Cells: the frame's cells, then the bytes that bring the terminal's cells up to date.
void BM_TermCells(benchmark::State& state, Colours colours, Symbols symbols) {
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  const pc::term::CellArea area = pc::term::PictureCellsIn(columns, rows, 0, 0);
  pc::term::CellCanvas canvas({colours, symbols, Pixels::kCells});
  if (!canvas.Resize(area.columns, area.rows)) {
    state.SkipWithError("no canvas");
    return;
  }
  pc::term::CellWriter writer(colours);
  const std::size_t count = static_cast<std::size_t>(area.columns) * area.rows;
  std::vector<pc::term::Cell> cells(count), shown(count);
  std::vector<char> output;
  output.reserve(pc::term::CellWriter::MaxBytes(static_cast<int>(count)));
  std::size_t frame = 0;
  bool shown_valid = false;
  std::uint64_t bytes = 0, drawn = 0, changed = 0, compared = 0;
  for (auto _ : state) {
    canvas.Draw(Frame(frame), cells.data());
    if (shown_valid) {
      for (std::size_t i = 0; i < count; ++i) changed += cells[i] != shown[i] ? 1 : 0;
      compared += count;
    }
    output.clear();
    writer.Write(shown_valid ? shown.data() : nullptr, cells.data(), area, &output);
    benchmark::DoNotOptimize(output.data());
    cells.swap(shown);
    shown_valid = true;
    bytes += output.size();
    ++drawn;
    frame = (frame + 1) % kFrames;
  }
  ReportBytes(state, bytes, drawn);
  state.counters["cells_changed"] =
      benchmark::Counter(compared > 0 ? static_cast<double>(changed) / compared : 0);
}

// An image: drawn whole each frame.
void BM_TermImage(benchmark::State& state, Pixels pixels) {
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  const bool sixel = pixels == Pixels::kSixel;
  const pc::term::PixelArea area = pc::term::PicturePixels(
      columns, rows, columns * kCellWidth, rows * kCellHeight, sixel ? 1 : 0, sixel ? 2 : 1);
  pc::term::PixelCanvas canvas(pixels);
  if (!canvas.Resize(area.width, area.height)) {
    state.SkipWithError("no canvas");
    return;
  }
  std::vector<char> output;
  std::size_t frame = 0;
  std::uint64_t bytes = 0, drawn = 0;
  for (auto _ : state) {
    output.clear();
    canvas.Draw(Frame(frame), &output);
    benchmark::DoNotOptimize(output.data());
    bytes += output.size();
    ++drawn;
    frame = (frame + 1) % kFrames;
  }
  ReportBytes(state, bytes, drawn);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({80, 24})->Args({200, 60})->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(BM_TermCells, truecolour_halves, Colours::kTrueColour, Symbols::kHalves)
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_TermCells, 256_halves, Colours::k256, Symbols::kHalves)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_TermCells, 16_halves, Colours::k16, Symbols::kHalves)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_TermCells, 256_quadrants, Colours::k256, Symbols::kQuadrants)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_TermCells, 256_sextants, Colours::k256, Symbols::kSextants)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_TermCells, truecolour_sextants, Colours::kTrueColour, Symbols::kSextants)
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_TermImage, sixel, Pixels::kSixel)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_TermImage, kitty, Pixels::kKitty)->Apply(Sizes);

}  // namespace

// chafa allocates its work buffers (megabytes at 200 x 60) anew for each image. In zorva-term the
// C library comes to keep them for reuse (its kernel time is 5 %), but in this program it gave
// them back at each free, and 30 % of the time went to faulting them in again: kept here, as
// they are there, the benchmark times chafa's work and not this program's heap.
int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
