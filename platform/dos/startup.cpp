// The C++ side of the start-up (start.S): the constructors of the globals, then the program.
#include <cstdint>

#include "platform/dos/services.h"

// Bounds of the constructor table, from program.ld.
extern "C" void (*__init_array_start[])();
extern "C" void (*__init_array_end[])();

namespace pc::dos {
std::uint16_t g_psp_segment;
}  // namespace pc::dos

extern "C" [[noreturn]] void DosStart(std::uint16_t psp_segment) {
  pc::dos::g_psp_segment = psp_segment;
  for (void (**constructor)() = __init_array_start; constructor != __init_array_end;
       ++constructor) {
    (*constructor)();
  }
  pc::dos::ProgramMain();
}
