// zorva-web-bench: what a frame costs as WebAssembly, run under node beside the native
// zorva-bench. It times the program's own frame loop on the headless PC (as BM_Frame does), the
// frame's composition on each form of the bulk steps with each step's share, the present's copy
// to the screen, and the page host's conversion of a frame to the canvas's pixels, and prints the
// median of repeated runs of each, in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "core/cell_kernels.h"
#include "core/compose.h"
#include "core/program.h"
#include "core/wave_colour_table.h"
#include "core/wave_tables.h"
#include "draw/draw.h"
#include "hosts/headless/headless_pc.h"
#include "hosts/web/canvas_pixels.h"
#include "platform/emulated/machine.h"
#include "platform/keyboard.h"

namespace {

constexpr int kRepetitions = 11;
constexpr int kFramesPerRun = 500;

double Now() {
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The median over kRepetitions runs of kFramesPerRun calls of step(frame), per call.
double MedianMicroseconds(const std::function<void(int)>& step) {
  double runs[kRepetitions];
  int frame = 0;
  for (double& run : runs) {
    const double start = Now();
    for (int i = 0; i < kFramesPerRun; ++i) step(frame++);
    run = (Now() - start) / kFramesPerRun;
  }
  std::sort(std::begin(runs), std::end(runs));
  return runs[kRepetitions / 2];
}

void Report(const char* name, double microseconds) {
  std::printf("%-28s %8.2f us\n", name, microseconds);
}

std::uint8_t g_canvas_pixels[pc::web::kCanvasPixelBytes];

// A frame step on the given forms: frame n is composed for the counters of the n-th frame.
std::function<void(int)> ComposeOn(const CellKernels& kernels) {
  return [&kernels](int frame) {
    ComposeFrame(static_cast<std::int16_t>(frame % kScrollPeriod),
                 static_cast<std::int16_t>(frame % kPhasePeriod), kernels);
  };
}

std::uint8_t g_band[kBandTableBytes];
std::uint8_t g_picture[kSurfaceBytes];
std::uint8_t g_inset[kInsetHeight][kInsetWidth];

// Where the composition's time goes on a form: each bulk step alone, repeated on the program's
// own waves and colour field as the frame runs it (the spread from the picture's row 3 down, into
// a buffer of its own), and the rest of ComposeFrame: the emboss, the inset and its frame. Timed a
// call at a time inside the frame, the steps would carry the timer's own cost, a call out to
// JavaScript each.
void ReportSteps(const char* form, const CellKernels& kernels) {
  const double colour_bands = MedianMicroseconds(
      [&](int frame) { kernels.colour_bands(ColumnWave + frame % kPhasePeriod, g_band); });
  const double fill_bands =
      MedianMicroseconds([&](int) { kernels.fill_bands(ColourField, g_band); });
  const double paint_waves = MedianMicroseconds([&](int frame) {
    const int scroll = frame % kScrollPeriod;
    kernels.paint_waves(ColourField, RippleMask, ColumnWaveWork + 2 * scroll, RowWaveWork + scroll);
  });
  // The vector set fills the bands and paints the waves in one pass where the table serves, as
  // ComposeFrame has it do (the two steps above then run only where it declines); not timed where
  // the table declines.
  bool declined = &kernels != VectorCellKernels();
  const double fused = declined ? 0 : MedianMicroseconds([&](int frame) {
    declined |= !FillBandsAndPaintWavesFromTable(ColourField, RippleMask, g_band, ColumnWaveWork,
                                                 RowWaveWork, frame % kScrollPeriod);
  });
  constexpr int kTop = 3;
  const double spread_cells = MedianMicroseconds([&](int) {
    kernels.spread_cells(ColourField, 1, kSurfaceHeight - kTop, g_picture + kTop * kSurfaceWidth,
                         g_inset);
  });
  // The rest: ComposeFrame on the form's band colours, which the remembered emboss is looked up
  // by, and steps that do nothing besides, less the band colours.
  static CellKernels others;
  others = {kernels.colour_bands, [](std::uint8_t(*)[kFieldRows], const std::uint8_t*) {},
            [](std::uint8_t(*)[kFieldRows], const std::uint8_t(*)[kFieldRows], const Real6*,
               const Real6*) {},
            [](const std::uint8_t(*)[kFieldRows], int, int, std::uint8_t*,
               std::uint8_t(*)[kInsetWidth]) {}};
  const double rest = MedianMicroseconds(ComposeOn(others)) - colour_bands;
  std::printf(
      "  of which, %s forms: colour_bands %.2f, fill_bands %.2f, paint_waves %.2f, spread_cells "
      "%.2f, the rest %.2f us\n",
      form, colour_bands, fill_bands, paint_waves, spread_cells, rest);
  if (!declined)
    std::printf("  %s forms' fill_bands and paint_waves in one pass: %.2f us\n", form, fused);
}

}  // namespace

int main() {
  pc::headless::HeadlessPc pc;
  // Everything is measured from inside the program's first poll, where its tables, banner and
  // BackBuffer are in place; the frame loop then runs its frames in the remaining polls.
  bool measured = false;
  int frames_left = 0;
  double frame_start = 0;
  double frame_runs[kRepetitions];
  int run = 0;
  pc.at_poll = [&](std::uint32_t) {
    if (!measured) {
      measured = true;
      Report("ComposeFrame, plain forms", MedianMicroseconds(ComposeOn(kPlainCellKernels)));
      ReportSteps("plain", kPlainCellKernels);
      if (const CellKernels* vector = VectorCellKernels(); vector != nullptr) {
        Report("ComposeFrame, vector forms", MedianMicroseconds(ComposeOn(*vector)));
        ReportSteps("vector", *vector);
      }
      Report("CopySurface to the Screen",
             MedianMicroseconds([](int) { CopySurface(BackBuffer, Screen); }));
      Report("FrameToCanvasPixels", MedianMicroseconds([](int) {
               pc::web::FrameToCanvasPixels(pc::emulated::FrameBuffer(),
                                            pc::emulated::machine().dac, g_canvas_pixels);
             }));
      frames_left = kFramesPerRun;
      frame_start = Now();
      return;
    }
    if (--frames_left > 0) return;
    frame_runs[run++] = (Now() - frame_start) / kFramesPerRun;
    if (run < kRepetitions) {
      frames_left = kFramesPerRun;
      frame_start = Now();
      return;
    }
    std::sort(std::begin(frame_runs), std::end(frame_runs));
    Report("Frame (as BM_Frame)", frame_runs[kRepetitions / 2]);
    pc::emulated::KeyDown(kEscapeMakeCode, 27);
  };
  return pc.RunDemo({});
}
