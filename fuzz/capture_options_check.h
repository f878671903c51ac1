#pragma once
// zorva-capture's command line under arbitrary arguments, shared by its fuzz target and the
// regression tests.
#include <cstddef>
#include <cstdint>
#include <string>

namespace capture_fuzz {

// At most this many arguments are taken from one input.
inline constexpr int kMaxArguments = 16;

// Splits data at its zero bytes into the arguments that follow the tool's name and parses them.
// Returns "" when the outcome is sound: a rejected command line gets a message of one line of
// text, and an accepted one gives options within their limits that read back the same when
// written out as a command line again. Otherwise one line naming what went wrong.
std::string CheckCaptureOptions(const std::uint8_t* data, std::size_t size);

}  // namespace capture_fuzz
