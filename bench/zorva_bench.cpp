// zorva-bench: what a frame costs against the least a frame can cost, and what the one-time
// tables cost. The frame benchmarks run inside the real program on the headless PC, so they time
// the shipped start-up's tables, banner and BackBuffer exactly as the frame loop meets them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "core/cell_kernels.h"
#include "core/compose.h"
#include "core/fixed_frame.h"
#include "core/numerics.h"
#include "core/program.h"
#include "core/wave_tables.h"
#include "draw/draw.h"
#include "hosts/headless/headless_pc.h"
#include "platform/emulated/machine.h"
#include "platform/keyboard.h"

namespace {

// Runs the demo on the headless PC and hands each poll to at_poll until it says the run is over;
// Escape is then held, so the program ends as a user would end it.
void RunDemoUntil(const std::function<bool(std::uint32_t frame)>& at_poll) {
  pc::headless::HeadlessPc pc;
  pc.at_poll = [&](std::uint32_t frame) {
    if (!at_poll(frame)) pc::emulated::KeyDown(kEscapeMakeCode, 27);
  };
  pc.RunDemo({});
}

// The unavoidable work of a frame: write 64,000 bytes, then copy them to the display.
void BM_Floor(benchmark::State& state) {
  static std::uint8_t back_buffer[kSurfaceBytes];
  static std::uint8_t screen[kSurfaceBytes];
  std::uint8_t colour = 0;
  for (auto _ : state) {
    std::memset(back_buffer, ++colour, sizeof back_buffer);
    benchmark::ClobberMemory();
    std::memcpy(screen, back_buffer, sizeof screen);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(screen);
}
BENCHMARK(BM_Floor);

// Frames for successive counters, composed by compose where the running program composes them
// and, as the frame loop does, presented by CopySurface or not; the first poll comes after the
// first frame, with everything the loop needs in place.
using ComposeOn = void (*)(std::int16_t scroll, std::int16_t phase);
enum class Present { kNo, kYes };
void TimeComposing(benchmark::State& state, ComposeOn compose, Present present = Present::kNo) {
  RunDemoUntil([&](std::uint32_t) {
    std::uint32_t frame = 0;
    for (auto _ : state) {
      compose(static_cast<std::int16_t>(frame % kScrollPeriod),
              static_cast<std::int16_t>(frame % kPhasePeriod));
      if (present == Present::kYes) CopySurface(BackBuffer, Screen);
      ++frame;
    }
    return false;
  });
}

void BM_ComposeFrame(benchmark::State& state) {
  TimeComposing(state,
                [](std::int16_t scroll, std::int16_t phase) { ComposeFrame(scroll, phase); });
}
BENCHMARK(BM_ComposeFrame);

// Each form of the bulk steps: the plain one, the fixed-point one that DOS runs, and the vector one
// where this processor has it.
void ComposePlain(std::int16_t scroll, std::int16_t phase) {
  ComposeFrame(scroll, phase, kPlainCellKernels);
}
void ComposeFixedPoint(std::int16_t scroll, std::int16_t phase) {
  ComposeFrame(scroll, phase, kFixedCellKernels);
}
void ComposeVector(std::int16_t scroll, std::int16_t phase) {
  ComposeFrame(scroll, phase, *VectorCellKernels());
}
const ComposeOn kComposeVector = VectorCellKernels() == nullptr ? nullptr : ComposeVector;

// The composition alone on each form, and the whole frame on it: composed and presented.
void BM_ComposeFrameForm(benchmark::State& state, ComposeOn compose) {
  if (compose == nullptr) {
    state.SkipWithError("no vector form on this processor");
    return;
  }
  TimeComposing(state, compose);
}
BENCHMARK_CAPTURE(BM_ComposeFrameForm, plain, ComposePlain);
BENCHMARK_CAPTURE(BM_ComposeFrameForm, fixed_point, ComposeFixedPoint);
BENCHMARK_CAPTURE(BM_ComposeFrameForm, vector, kComposeVector);

void BM_FrameForm(benchmark::State& state, ComposeOn compose) {
  if (compose == nullptr) {
    state.SkipWithError("no vector form on this processor");
    return;
  }
  TimeComposing(state, compose, Present::kYes);
}
BENCHMARK_CAPTURE(BM_FrameForm, plain, ComposePlain);
BENCHMARK_CAPTURE(BM_FrameForm, fixed_point, ComposeFixedPoint);
BENCHMARK_CAPTURE(BM_FrameForm, vector, kComposeVector);

// One pass of the program's own frame loop per iteration: ComposeFrame, the present by
// CopySurface, the Escape poll and the counters' advance.
void BM_Frame(benchmark::State& state) {
  RunDemoUntil([&](std::uint32_t) { return state.KeepRunning(); });
}
BENCHMARK(BM_Frame);

void BM_BuildTables(benchmark::State& state, NumericPath path) {
  for (auto _ : state) {
    BuildTablesOn(path);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_BuildTables, hardware, NumericPath::kHardware)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildTables, emulation, NumericPath::kEmulation)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
