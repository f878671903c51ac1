// libFuzzer target: the drawing unit's operations with arbitrary arguments must write nothing
// outside their Surface and leave exactly the pixels their definitions name.
#include <cstdio>
#include <cstdlib>

#include "fuzz/draw_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static draw_fuzz::DrawingHarness harness;
  const std::string fault = harness.Check(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "drawing fault: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
