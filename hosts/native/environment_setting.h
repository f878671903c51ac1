#pragma once
// A native program's setting from the environment, read by the rule of the layer that owns it.
#include <cstdio>
#include <cstdlib>

#include "hosts/native/quoted.h"

namespace pc::native {

// variable as parse reads it, or fallback where it is unset. A value that parse refuses is named
// in one line on standard error, "PROGRAM: VARIABLE='VALUE' is REFUSAL", and fallback is used.
template <typename Value>
Value EnvironmentSetting(const char* program, const char* variable, Value fallback,
                         bool (*parse)(const char*, Value*), const char* refusal) {
  Value setting = fallback;
  const char* value = std::getenv(variable);
  if (value != nullptr && !parse(value, &setting)) {
    std::fprintf(stderr, "%s: %s=%s is %s\n", program, variable, Quoted(value).c_str(), refusal);
    setting = fallback;
  }
  return setting;
}

}  // namespace pc::native
