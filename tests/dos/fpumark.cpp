// FPUMARK PROGRAM [ARGUMENTS]: runs PROGRAM with the coprocessor holding marks, and says on the
// standard output whether PROGRAM left the coprocessor's whole state as it found it: "x87
// untouched" or "x87 used"; ends with PROGRAM's exit code. FPUMARK /1 runs, instead of a program,
// the least a computation could do, one load and one pop (FLD1, FSTP ST(0)), and must say "x87
// used": the check in DOSBox that the state shows it.
//
// DOSBox's coprocessor cannot be taken away, and it ignores CR0.EM, which on a real machine makes
// every x87 instruction trap through interrupt 7; so the state shows what ran instead. Its eight
// registers hold distinct marks and its stack is full: any x87 instruction that loads a value
// (and a computation begins with one) writes over a mark, and on a real coprocessor flags a
// stack fault as well; one that computes on a register or pops changes the marks or the tag
// word; a comparison changes the condition codes; FNINIT empties the stack. The image FNSAVE
// stores before and after the run, control, status and tag words, the pointers to the last
// instruction and operand and the eight registers, must then be the same to the byte.
// Ends with 2 and a message when PROGRAM cannot be run.
#include <cstdint>

#include "platform/dos/services.h"
#include "platform/dos/tool_services.h"
#include "platform/pc.h"

namespace {

constexpr std::uint8_t kFailureExitCode = 2;
// FNSAVE's image in real mode with the 16-bit operand size that the assembler gives it here (no
// operand-size prefix): 14 bytes of environment, then the eight registers of 10 bytes each.
constexpr int kImageBytes = 94;

struct Image {
  std::uint8_t bytes[kImageBytes];
};

const double kMarks[8] = {1.5, -2.25, 3.125, -4.0625, 5.03125, -6.015625, 7.0078125, -8.00390625};

// Loads the marks and keeps the state as it is: FNSAVE initialises the coprocessor, FRSTOR puts
// the image back.
void MarkCoprocessor(Image* image) {
  asm volatile(
      "fninit\n\t"
      "fldl 0(%1)\n\t"
      "fldl 8(%1)\n\t"
      "fldl 16(%1)\n\t"
      "fldl 24(%1)\n\t"
      "fldl 32(%1)\n\t"
      "fldl 40(%1)\n\t"
      "fldl 48(%1)\n\t"
      "fldl 56(%1)\n\t"
      "fnsave %0\n\t"
      "frstor %0"
      : "=m"(*image)
      : "r"(kMarks), "m"(kMarks)
      : "memory");
}

void SaveCoprocessor(Image* image) {
  asm volatile("fnsave %0\n\tfrstor %0" : "=m"(*image) : : "memory");
}

}  // namespace

void pc::dos::ProgramMain() {
  char tail[128];
  ReadCommandTail(tail);
  const char* arguments = SplitProgramTail(tail);
  if (arguments == nullptr) {
    pc::dos::WriteText("FPUMARK: usage: FPUMARK PROGRAM [ARGUMENTS]\r\n");
    Terminate(kFailureExitCode);
  }

  Image before = {};
  Image after = {};
  MarkCoprocessor(&before);
  const bool one_pair = tail[0] == '/' && tail[1] == '1' && tail[2] == '\0';
  if (one_pair) asm volatile("fld1\n\tfstp %%st(0)" : : : "memory");
  const int exit_code = one_pair ? 0 : RunProgram(tail, arguments);
  SaveCoprocessor(&after);
  asm volatile("fninit");
  if (exit_code < 0) {
    pc::dos::WriteText("FPUMARK: cannot run the program\r\n");
    Terminate(kFailureExitCode);
  }
  bool same = true;
  for (int i = 0; i < kImageBytes; ++i) same = same && before.bytes[i] == after.bytes[i];
  pc::dos::WriteText(same ? "x87 untouched\r\n" : "x87 used\r\n");
  Terminate(static_cast<std::uint8_t>(exit_code));
}
