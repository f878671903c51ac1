// zorva-web-bench: what a frame costs as WebAssembly, run under node beside the native
// zorva-bench. It times the program's own frame loop on the headless PC (as BM_Frame does), the
// frame's composition on each form of the bulk steps, and the page host's conversion of a frame
// to the canvas's pixels, and prints the median of repeated runs of each, in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "core/cell_kernels.h"
#include "core/compose.h"
#include "core/program.h"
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

// Each bulk step of a form, timed call by call: where the composition's time goes.
const CellKernels* g_timed = nullptr;
double g_step_microseconds[4];

template <int kStep, typename... Arguments>
void Timed(void (*step)(Arguments...), Arguments... arguments) {
  const double start = Now();
  step(arguments...);
  g_step_microseconds[kStep] += Now() - start;
}

const CellKernels kTimedKernels = {
    [](const Real6* column_wave, std::uint8_t* band) {
      Timed<0>(g_timed->colour_bands, column_wave, band);
    },
    [](std::uint8_t (*field)[kFieldRows], const std::uint8_t* band) {
      Timed<1>(g_timed->fill_bands, field, band);
    },
    [](std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
       const Real6* column_wave, const Real6* row_wave) {
      Timed<2>(g_timed->paint_waves, field, mask, column_wave, row_wave);
    },
    [](const std::uint8_t (*field)[kFieldRows], int first, int pixel_rows, std::uint8_t* pixels,
       std::uint8_t (*inset)[kInsetWidth]) {
      Timed<3>(g_timed->spread_cells, field, first, pixel_rows, pixels, inset);
    },
};

// A frame step on the given forms: frame n is composed for the counters of the n-th frame.
std::function<void(int)> ComposeOn(const CellKernels& kernels) {
  return [&kernels](int frame) {
    ComposeFrame(static_cast<std::int16_t>(frame % kScrollPeriod),
                 static_cast<std::int16_t>(frame % kPhasePeriod), kernels);
  };
}

void ReportSteps(const char* form, const CellKernels& kernels) {
  g_timed = &kernels;
  std::fill(std::begin(g_step_microseconds), std::end(g_step_microseconds), 0.0);
  constexpr int kFrames = kRepetitions * kFramesPerRun;
  const double total = MedianMicroseconds(ComposeOn(kTimedKernels));
  static const char* const kNames[] = {"colour_bands", "fill_bands", "paint_waves", "spread_cells"};
  std::printf("  of which, %s forms:", form);
  double steps = 0;
  for (int i = 0; i < 4; ++i) {
    std::printf(" %s %.2f,", kNames[i], g_step_microseconds[i] / kFrames);
    steps += g_step_microseconds[i] / kFrames;
  }
  std::printf(" the rest %.2f us (timers included)\n", total - steps);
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
