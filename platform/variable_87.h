#pragma once
// The environment variable 87, which tells a program about the floating-point coprocessor: a
// value beginning with Y or y says that one is there, any other value that it is to be emulated;
// unset, the program decides for itself. The demo's numeric start-up and the DOS start-up's
// check for the coprocessor both read it through here.
#include <cstdint>

#include "platform/pc.h"

namespace pc {

enum class Variable87 : std::uint8_t { kUnset, kCoprocessor, kEmulation };

// What a value of the variable says; value is nullptr when the variable is unset.
constexpr Variable87 ClassifyVariable87(const char* value) {
  if (value == nullptr) return Variable87::kUnset;
  return value[0] == 'Y' || value[0] == 'y' ? Variable87::kCoprocessor : Variable87::kEmulation;
}

// The variable as the program's environment holds it.
inline Variable87 ReadVariable87() {
  char value[2] = {};
  return ClassifyVariable87(ReadEnvironment("87", value, 1) < 0 ? nullptr : value);
}

}  // namespace pc
