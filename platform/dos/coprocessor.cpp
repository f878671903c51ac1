// The coprocessor at start-up. Every frame computes on it (the terrain's reals are doubles), so a
// machine without one cannot run the program: it says so and ends with exit code 1.
#include <cstdint>

#include "platform/dos/services.h"
#include "platform/pc.h"
#include "platform/variable_87.h"

namespace pc::dos {

namespace {

constexpr std::uint8_t kNoCoprocessorExitCode = 1;

// FNINIT and FNSTSW/FNSTCW do not wait for a coprocessor: without one, nothing is stored and
// the marks stay. With one, the status word reads 0 and the control word 037Fh.
bool CoprocessorPresent() {
  std::uint16_t status = 0x5A5A;
  std::uint16_t control = 0x5A5A;
  asm volatile(
      "fninit\n\t"
      "fnstsw %0\n\t"
      "fnstcw %1"
      : "+m"(status), "+m"(control));
  return LowByte(status) == 0 && (control & 0x103F) == 0x003F;
}

bool CoprocessorAsserted() {
  return ReadVariable87() == Variable87::kCoprocessor;
}

}  // namespace

void StartCoprocessor() {
  if (!CoprocessorAsserted() && !CoprocessorPresent()) {
    for (const char* c = "This program needs a 387 coprocessor, or a 486DX or later.\r\n"; *c != 0;
         ++c) {
      WriteStandardOutput(*c);
    }
    Terminate(kNoCoprocessorExitCode);
  }
  asm volatile("fninit");
}

}  // namespace pc::dos
