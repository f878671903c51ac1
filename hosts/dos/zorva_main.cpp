// ZORVA.EXE: the demo on the PC it was made for.
#include "core/program.h"
#include "platform/dos/services.h"

void pc::dos::ProgramMain() {
  ZorvaMain();
}
