// libFuzzer target: the terminal host's key reading under arbitrary bytes at arbitrary times
// must give sound events and leave nothing held or waiting.
#include <cstdio>
#include <cstdlib>

#include "fuzz/key_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault = key_fuzz::CheckKeyReading(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "key reading fault: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
