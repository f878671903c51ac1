/*
 * Runs the emulated program once and samples its screen from a callback at each poll. Frames on
 * the first_frame/step grid go to the sink, and text and exit status gather in the returned
 * CaptureRun. The last frame, or a failed write, presses Escape; RunDemo then returns when the
 * program ends.
 */
#include "tools/capture/capture_run.h"

#include <cstdio>
#include <cstdlib>

#include "hosts/headless/headless_pc.h"
#include "platform/emulated/machine.h"
#include "platform/keyboard.h"

std::uint32_t WantedFrames(const CaptureOptions& options) {
  // Frames 10 to 20 with step 5 give 10 / 5 + 1 = 3. It needs last_frame >= first_frame and a
  // nonzero step, or the unsigned subtraction wraps or the division fails.
  return (options.last_frame - options.first_frame) / options.step + 1;
}

CaptureRun RunCapture(const CaptureOptions& options, FrameSink* sink, std::FILE* program_output,
                      const std::function<void(std::uint32_t captured)>& after_frame) {
  // The program's environment holds only what it reads: variable 87.
  std::string variable_87;
  const char* environment[] = {nullptr, nullptr};
  if (const char* value = std::getenv("87"); value != nullptr) {
    variable_87 = std::string("87=") + value;
    environment[0] = variable_87.c_str();
  }
  pc::emulated::MachineConfig config;
  config.heap_bytes = options.heap_bytes;
  config.environment = environment;

  CaptureRun run;
  pc::headless::HeadlessPc pc;
  pc.output_sink = [program_output](char c) {
    if (program_output != nullptr) std::fputc(c, program_output);
  };
  pc.console_sink = [&run](char c) {
    if (c != '\r') run.console_text += c;
  };
  pc.at_poll = [&](std::uint32_t frame) {
    const bool wanted =
        frame >= options.first_frame && (frame - options.first_frame) % options.step == 0;
    // After a failure the sink gets no further frames, so run.error keeps the first reason.
    if (wanted && !run.write_failed) {
      const CapturedFrame shot{frame, pc::emulated::FrameBuffer(), pc::emulated::machine().dac};
      run.write_failed = !sink->Write(shot, &run.error);
      if (!run.write_failed) after_frame(++run.captured);
    }
    if (options.has_break && frame == options.break_frame) pc::emulated::PressCtrlBreak();
    // A failed write ends the run early.
    if (frame == options.last_frame || run.write_failed) {
      pc::emulated::KeyDown(kEscapeMakeCode, 27);
    }
  };
  run.exit_code = pc.RunDemo(config);
  if (program_output != nullptr) std::fflush(program_output);
  return run;
}
