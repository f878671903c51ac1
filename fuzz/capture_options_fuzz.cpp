// libFuzzer target: zorva-capture's command line with arbitrary arguments must be refused with a
// one-line message or give sound options.
#include <cstdio>
#include <cstdlib>

#include "fuzz/capture_options_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault = capture_fuzz::CheckCaptureOptions(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "command-line fault: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
