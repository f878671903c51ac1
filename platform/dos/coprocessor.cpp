// The coprocessor, for the numeric start-up: the probe when variable 87 leaves the choice open,
// and the start of the one the run computes its tables on. A run on the emulation path calls
// neither, and no other code of the program holds an x87 instruction.
#include <cstdint>

#include "platform/dos/services.h"
#include "platform/pc.h"

namespace pc {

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
  return dos::LowByte(status) == 0 && (control & 0x103F) == 0x003F;
}

void StartCoprocessor() {
  asm volatile("fninit");
}

}  // namespace pc
