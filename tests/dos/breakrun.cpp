// BREAKRUN PROGRAM [ARGUMENTS]: runs PROGRAM and presses Ctrl-Break for it, as the BIOS does,
// once PROGRAM has taken over the Ctrl-Break vector 1Bh, and raises DOS's Ctrl-C exit 23h, as
// DOS does for the Ctrl-C keystroke that comes with it, once PROGRAM has taken that over too;
// ends with PROGRAM's exit code. DOSBox's keyboard cannot send Ctrl-Break, nor does its DOS check
// for Ctrl-C, so the DOS checks reach the program's break handling this way. Ends with 2 and a
// message when PROGRAM cannot be run or never took a vector over.
#include <cstdint>

#include "platform/dos/services.h"
#include "platform/dos/tool_services.h"
#include "platform/pc.h"

// Shared with TickInterrupt (tick.S).
extern "C" {
std::uint8_t g_break_raised, g_ctrl_c_raised;
std::uint16_t g_original_break_offset, g_original_break_segment;
std::uint16_t g_original_ctrl_c_offset, g_original_ctrl_c_segment;
std::uint16_t g_previous_tick_offset, g_previous_tick_segment;
void TickInterrupt();
}

namespace {

constexpr std::uint8_t kCtrlBreakVector = 0x1B;
constexpr std::uint8_t kCtrlCExitVector = 0x23;
constexpr std::uint8_t kTimerTickVector = 0x1C;
constexpr std::uint8_t kFailureExitCode = 2;

[[noreturn]] void Fail(const char* message) {
  pc::dos::WriteText("BREAKRUN: ");
  pc::dos::WriteText(message);
  pc::dos::WriteText("\r\n");
  pc::Terminate(kFailureExitCode);
}

}  // namespace

void pc::dos::ProgramMain() {
  char tail[128];
  ReadCommandTail(tail);
  const char* arguments = SplitProgramTail(tail);
  if (arguments == nullptr) Fail("usage: BREAKRUN PROGRAM [ARGUMENTS]");

  const FarPointer original_break = GetVector(kCtrlBreakVector);
  g_original_break_offset = original_break.offset;
  g_original_break_segment = original_break.segment;
  const FarPointer original_ctrl_c = GetVector(kCtrlCExitVector);
  g_original_ctrl_c_offset = original_ctrl_c.offset;
  g_original_ctrl_c_segment = original_ctrl_c.segment;
  const FarPointer previous_tick = GetVector(kTimerTickVector);
  g_previous_tick_offset = previous_tick.offset;
  g_previous_tick_segment = previous_tick.segment;
  SetVector(kTimerTickVector, HandlerVector(TickInterrupt));
  const int exit_code = RunProgram(tail, arguments);
  SetVector(kTimerTickVector, previous_tick);

  if (exit_code < 0) Fail("cannot run the program");
  if (g_break_raised == 0) Fail("the program never took over the Ctrl-Break vector");
  if (g_ctrl_c_raised == 0) Fail("the program never took over the Ctrl-C exit vector");
  Terminate(static_cast<std::uint8_t>(exit_code));
}
